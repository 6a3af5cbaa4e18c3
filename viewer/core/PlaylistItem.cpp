/*
 * Keeps one animated picture of the playlist: its facts and thumbnail, its decoded frames and the
 * smaller pictures the list draws. ReadInfo decodes the file once for its size, frame count and
 * thumbnail, and UpdateDescription then builds the texts and one CFrameSlot per frame. LoadFrames
 * decodes every frame while the load callback moves the slots from pending to decoded, bad or
 * cancelled; GetFrame then hands out the frame itself or a filtered copy kept in its slot.
 * GetImage builds the thumbnail picture, display image and icon on demand and reports their bytes
 * to CShownPictures.
 */
#include "PlaylistItem.h"

#include <cstring>

#include "NumberFormat.h"
#include "SettingsValues.h"
#include "ShownPictures.h"
#include "ViewerFiles.h"
#include "ViewGeometry.h"

// The array owns its slots; the vector is emptied so no deleted pointer stays in it.
void CFrameArray::DeleteAll()
{
    for (CFrameSlot* slot : m_slots)
        delete slot;
    m_slots.clear();
}

// Only slots that hold a filtered copy go back to SLOT_NONE; the others keep their state, and the
// slots themselves stay, one per frame.
void CFrameArray::ResetSlots()
{
    for (CFrameSlot* slot : m_slots) {
        if (slot->m_pFiltered) {
            delete slot->m_pFiltered;
            slot->m_pFiltered = nullptr;
            slot->m_nState = SLOT_NONE;
        }
    }
}

void ShowOpaque(CrImage& image)
{
    // Cleared, the transparent index shows its entry's colour, raised or not: a grey ramp keeps its
    // 8 bits and shows it in every place as the true-colour pictures do.
    image.SetTransIndex(-1);
    if (!(image.IsIndexed() && image.IsGrayScale()))
        image.IncreaseBpp(24);
}

// GIF delays are in hundredths of a second, so a delay of 0 becomes 0.1 s, and playback never
// shows a frame for no time at all.
void NormaliseFrame(CrImage& frame)
{
    ShowOpaque(frame);
    if (frame.GetFrameDelay() == 0)
        frame.SetFrameDelay(10);
}

// Flips come before the turn: with FlipHorz and RotateLeft the picture is mirrored and then turned
// left, and the colour filters work on the turned result.
void ApplyImageFilters(CrImage& image, bool flipHorz, bool flipVert, bool rotateLeft, bool rotateRight, bool negate,
                       bool grayScale)
{
    if (flipHorz)
        image.Mirror();
    if (flipVert)
        image.Flip();
    // Both turns ticked mean a half turn (one after the other would undo each other).
    if (rotateLeft && rotateRight) {
        image.Mirror();
        image.Flip();
    } else if (rotateLeft) {
        image.RotateLeft();
    } else if (rotateRight) {
        image.RotateRight();
    }
    if (negate)
        image.Negative();
    if (grayScale)
        image.GrayScale();
}

CPlaylistItem::CPlaylistItem() = default;

// Loading is cancelled before the frames and slots it reports into are freed.
CPlaylistItem::~CPlaylistItem()
{
    CancelLoading();
    DropShownPictures();
    m_slots.DeleteAll();
}

// A missing file leaves the path as it was and gives -1; otherwise the result is LoadInfo's.
int CPlaylistItem::Open(const CString& path)
{
    if (!ViewerFiles::FileExists(path))
        return -1;
    m_strPath = path;
    return LoadInfo(true);
}

// On an item that had no path yet, a missing file still sets the path and marks the item
// unreadable, so the list shows an entry saying what is wrong; a failed read was already marked by
// ReadInfo.
int CPlaylistItem::OpenOrExplain(const CString& path)
{
    if (Open(path) == 0)
        return 0;
    if (m_strPath.IsEmpty()) {
        m_strPath = path;
        MarkUnreadable();
    }
    return -1;
}

void CPlaylistItem::MarkUnreadable(const CrImage* decoded)
{
    // The entry still says which file it is and what is wrong with it.
    m_strName = ViewerFiles::FileNamePart(m_strPath);
    NoteProblem(decoded);
    State = ITEM_UNREADABLE;
}

// A picture too large for the library wins over running out of memory, and only without either is
// the file itself examined for the reason.
void CPlaylistItem::NoteProblem(const CrImage* decoded)
{
    if (decoded && decoded->IsTooLarge())
        NoteTooLarge(CString::FromUtf8(decoded->GetLastError()));
    else if (decoded && std::strcmp(decoded->GetLastError(), CRIMAGE_NO_MEMORY) == 0)
        m_nProblem = PROBLEM_NO_MEMORY;
    else
        m_nProblem = DiagnoseUnplayableFile(m_strPath);
}

// The text is the library's own message, held under m_problemLock because GetProblemText reads it
// under the same lock.
void CPlaylistItem::NoteTooLarge(const CString& text)
{
    {
        std::lock_guard<std::mutex> lock(m_problemLock);
        m_strProblemDetail = text;
    }
    m_nProblem = PROBLEM_TOO_LARGE;
}

CString CPlaylistItem::GetProblemText() const
{
    // Read once, so the test and the text chosen agree on the same code.
    const int problem = m_nProblem;
    if (problem == PROBLEM_TOO_LARGE) {
        std::lock_guard<std::mutex> lock(m_problemLock);
        // Without a stored message a too-large picture gets the general text.
        if (!m_strProblemDetail.IsEmpty())
            return m_strProblemDetail;
    }
    return ProblemText(problem);
}

int CPlaylistItem::LoadInfo(bool force)
{
    // An unreadable file keeps the empty texts that the failed read left.
    if (ReadInfo(force) < 0)
        return -1;
    UpdateDescription();
    return 0;
}

bool CPlaylistItem::HasImplausibleFacts() const
{
    return Width < 0 || Height < 0 || Width > kMaxStoredSide || Height > kMaxStoredSide || FrameCount < 0 ||
           FrameCount > kMaxStoredFrameCount || Size < 0 || Duration < 0;
}

// 1 when the stored facts are kept, 0 after a fresh read, -1 for an unreadable file. Example: an
// item from a playlist with Size 120000 keeps its facts while the file is still 120000 bytes; at
// 120512 bytes the picture is read again.
int CPlaylistItem::ReadInfo(bool force)
{
    // Facts taken from a playlist file count only while they are plausible and the file still has
    // the size they were read with; otherwise the GIF itself is read again.
    if (State == ITEM_READY && !force && !HasImplausibleFacts() && ViewerFiles::FileSize(m_strPath) == Size)
        return 1;
    Reset();
    State = ITEM_READING;

    CrImage image;
    // The GIF reader first, then any format the library recognises by itself.
    if (image.Load(m_strPath, CRIMAGE_FORMAT_GIF) || image.Load(m_strPath, CRIMAGE_FORMAT_UNKNOWN)) {
        Size = ViewerFiles::FileSize(m_strPath);
        if (Size > 0) {
            Width = image.GetWidth();
            Height = image.GetHeight();
            if (Width > 0 && Height > 0) {
                FrameCount = image.GetNumFrames();
                if (FrameCount > 0) {
                    if (image.IsTransparent()) {
                        CrRgbQuad c = image.GetTransColor();
                        // Red in the low byte, then green, then blue: red 255, green 0, blue 128
                        // give 0x8000FF. Reset's -1 means no transparent colour.
                        m_nBackColor = int(uint32_t(c.rgbRed) | uint32_t(c.rgbGreen) << 8 | uint32_t(c.rgbBlue) << 16);
                    }
                    // Only after the transparent colour was taken, since ShowOpaque clears the
                    // transparent index.
                    ShowOpaque(image);
                    CrImage scaled;
                    ScaleToThumbnailSize(image, scaled);
                    m_thumbnail.Keep(scaled);
                    State = ITEM_READY;
                    return 0;
                }
            }
        }
    }
    // Any step failing, a size, side or frame count of 0 included, ends here.
    MarkUnreadable(&image);
    return -1;
}

// Only shrinks: with a 160x120 box a 100x80 picture is handed over by Transfer as it is, while a
// 320x100 one is fitted by FitThumbnail. A picture that fits and is its own target stays
// untouched.
void CPlaylistItem::ScaleToThumbnailSize(CrImage& source, CrImage& target) const
{
    const CSettingsValues& settings = ViewerSettings();
    ViewSize box{settings.ThumbnailCx, settings.ThumbnailCy};
    ViewSize size{source.GetWidth(), source.GetHeight()};
    if (box.cx < size.cx || box.cy < size.cy) {
        ViewSize fitted = FitThumbnail(size, box);
        source.Thumbnail(fitted.cx, fitted.cy, CrRgbQuad{0, 0, 0, 0}, &target);
    } else if (&source != &target) {
        target.Transfer(source, false);
    }
}

// 1 when a thumbnail is held, 0 when the stored thumbnail file gave one, else LoadInfo's 0 or -1
// after decoding the picture itself. The shown pictures are dropped so they are rebuilt from the
// new thumbnail.
int CPlaylistItem::EnsureThumbnail()
{
    if (m_thumbnail.IsValid())
        return 1;
    // A file far larger than any thumbnail is none of the viewer's.
    const int64_t size = ThumbnailFile.IsEmpty() ? -1 : ViewerFiles::FileSize(ThumbnailFile);
    std::string bytes;
    if (size > 0 && size <= kLargestThumbnailFile && ViewerFiles::ReadAll(ThumbnailFile, bytes) &&
        m_thumbnail.KeepStored(bytes, kThumbnailWidthMax, kThumbnailHeightMax)) {
        DropShownPictures();
        return 0;
    }
    return LoadInfo(true);
}

// Exactly one quarter turn swaps the sides: 200x100 with RotateLeft reads "100x200", while both
// turns (a half turn) keep "200x100".
void CPlaylistItem::SetResolutionText()
{
    bool turned = (RotateLeft != 0) != (RotateRight != 0);
    m_strResolution.Format(L"%dx%d", turned ? Height : Width, turned ? Width : Height);
}

int CPlaylistItem::UpdateDescription()
{
    m_strName = ViewerFiles::FileNamePart(m_strPath);
    // Whole kilobytes, rounded down: 1500 bytes read "1 KB".
    m_strSize.Format(L"%s KB", FormatInt64Grouped(Size / 1024).GetString());
    m_strFrameCount.Format(L"%d frames", FrameCount);
    m_strResolution.Format(L"%dx%d", Width, Height);
    m_strDuration = Duration > 0 ? FormatDuration(Duration, false, false, false) : CString();
    DropShownPictures();
    m_slots.DeleteAll();
    // An implausible frame count gets no slots rather than an allocation of that size.
    int slots = FrameCount > 0 && FrameCount <= kMaxStoredFrameCount ? FrameCount : 0;
    for (int i = 0; i < slots; i++)
        m_slots.Add(new CFrameSlot);
    return 0;
}

void CPlaylistItem::Reset()
{
    // The path, the thumbnail file and the filters the user chose stay: a re-read must not lose them.
    Width = Height = FrameCount = Duration = LoopCount = 0;
    Size = 0;
    m_nBackColor = -1;
    Comment.Empty();
    m_thumbnail.Clear();
    DropShownPictures();
    m_strName.Empty();
    m_strResolution.Empty();
    m_strFrameCount.Empty();
    m_strDuration.Empty();
    m_strSize.Empty();
    m_frames.Destroy();
    m_frames.DestroyFrames();
    m_slots.DeleteAll();
    State = ITEM_NEW;
    m_nLoadStatus = LOAD_IDLE;
    m_nProblem = PROBLEM_NONE;
}

// Every slot waits for its frame until the decoder reports it.
void CPlaylistItem::OnFramesFound()
{
    for (int i = 0; i < m_slots.GetSize(); i++)
        m_slots.GetAt(i)->m_nState = SLOT_PENDING;
}

void CPlaylistItem::OnFrameDecoded(int index)
{
    // A report past the slots (the file changed after its info was read) is ignored.
    CFrameSlot* slot = m_slots.GetAt(index);
    CrImage* frame = m_frames.GetFrame(index);
    if (!slot)
        return;
    // The frame is prepared before its slot says "decoded", so painting never sees it change.
    if (frame)
        NormaliseFrame(*frame);
    slot->m_nState = SLOT_DECODED;
}

// Whatever was not decoded by the end is cancelled or bad, so painting never waits on a slot that
// will not change.
void CPlaylistItem::OnLoadFinished(bool cancelled)
{
    for (int i = 0; i < m_slots.GetSize(); i++) {
        CFrameSlot* slot = m_slots.GetAt(i);
        if (slot->m_nState != SLOT_DECODED)
            slot->m_nState = cancelled ? SLOT_CANCELLED : SLOT_BAD;
    }
}

// 0 when every frame was decoded, 1 when cancelled, below 0 when the load failed; earlier frames
// and filtered copies are freed first whatever the cache setting.
int CPlaylistItem::LoadFrames(ILoadCallback* callback, const std::atomic<int>* cancel)
{
    FreeFrames(true);
    m_nLoadStatus = LOAD_LOADING;
    m_frames.SetRetrieveAllFrames(true);
    // The frames are shown at 24 bits without transparency (NormaliseFrame): composed so, there is
    // nothing left to raise, and transparent pixels keep their entry's colour. The library refuses an
    // animation whose frames it cannot hold so before it decodes any.
    m_frames.SetTrueColorFrames(true);
    m_frames.SetOpaqueFrames(true);
    int result = m_frames.LoadFrames(m_strPath, callback);
    bool cancelled = cancel && *cancel != 0;
    if (result == 0 && cancelled)
        result = 1;
    if (result == 0 && m_frames.GetFrame(0) == nullptr)
        result = -1;   // no frame at all: the load failed, playing must not wait for it
    // A result of 1 or more is a cancel, which frees the frames and leaves m_nProblem alone; below
    // 0 is a failure, which records why and marks each slot not yet decoded as bad.
    if (result != 0) {
        if (result <= 0)
            NoteProblem(&m_frames);
        m_nLoadStatus = result <= 0 ? LOAD_FAILED : LOAD_CANCELLED;
        if (result < 0)
            OnLoadFinished(false);
        m_frames.Destroy();
        m_frames.DestroyFrames();
        return result;
    }
    LoopCount = m_frames.GetLoops();
    // Starts empty, so an animation without a comment gives an empty text.
    char comment[256] = "";
    m_frames.GetComment(comment);
    Comment = ViewerFiles::FromSystemCodePage(comment);

    int64_t total = 0;
    // A cancel here returns 1 with the frames kept and Duration unchanged.
    for (int i = 0; i < FrameCount; i++) {
        if (cancel && *cancel != 0) {
            m_nLoadStatus = LOAD_CANCELLED;
            return 1;
        }
        CrImage* frame = m_frames.GetFrame(i);
        total += frame ? frame->GetFrameDelay() : 10;
    }
    // Hundredths to milliseconds, a missing frame counting 10: delays 10, 20 and a missing frame
    // give 40, so 400 ms. Sums past the int range are held at its largest value.
    total *= 10;
    const int before = Duration;
    Duration = total > 0x7FFFFFFF ? 0x7FFFFFFF : int(total);
    // A reload of the same file finds the duration its text already says.
    if (Duration > 0 && (Duration != before || m_strDuration.IsEmpty()))
        m_strDuration = FormatDuration(Duration, false, false, false);
    m_nProblem = PROBLEM_NONE;
    m_nLoadStatus = LOAD_DONE;
    return 0;
}

// With CacheFrames set only a forced free lets the frames go; ResetSlots drops the filtered copies
// with them.
void CPlaylistItem::FreeFrames(bool force)
{
    if (ViewerSettings().CacheFrames && !force)
        return;
    m_slots.ResetSlots();
    m_frames.Destroy();
    m_frames.DestroyFrames();
}

// Reverse plays the frames backwards: with 5 frames, index 0 gives frame 4.
CrImage* CPlaylistItem::GetSourceFrame(int index) const
{
    if (index < 0 || index >= FrameCount)
        return nullptr;
    return m_frames.GetFrame(Reverse ? FrameCount - 1 - index : index);
}

// Without filters the frame itself is returned; with them a copy kept in the frame's slot is made
// once and filtered, and refilled from the source when it is no longer valid. A frame not decoded
// yet gives null.
CrImage* CPlaylistItem::GetFrame(int index)
{
    CrImage* source = GetSourceFrame(index);
    if (index < 0 || index >= FrameCount)
        return nullptr;
    if (!HasFilters())
        return source;
    CFrameSlot* slot = m_slots.GetAt(index);
    if (!slot || !source)
        return nullptr;
    if (slot->m_pFiltered && slot->m_pFiltered->IsValid())
        return slot->m_pFiltered;
    if (slot->m_pFiltered) {
        slot->m_pFiltered->Copy(*source);
    } else {
        slot->m_pFiltered = new CrImage(*source);
        slot->m_pFiltered->SetRetrieveAllFrames(false);
    }
    ApplyFilters(*slot->m_pFiltered);
    return slot->m_pFiltered;
}

void CPlaylistItem::ApplyFilters(CrImage& image) const
{
    ApplyImageFilters(image, FlipHorz, FlipVert, RotateLeft, RotateRight, Negate, GrayScale);
}

// Decoded from the kept thumbnail only once, until the shown pictures are freed.
bool CPlaylistItem::MakeThumbnailPicture()
{
    return m_thumbnailPicture.IsValid() || m_thumbnail.Decode(m_thumbnailPicture);
}

// The bytes of all three shown pictures are reported together.
void CPlaylistItem::NoteShown()
{
    CShownPictures::Instance().Touch(this, size_t(m_thumbnailPicture.GetSize()) + m_display.GetSize() + m_icon.GetSize());
}

void CPlaylistItem::FreeShownPictures()
{
    m_thumbnailPicture.Destroy();
    m_display.Destroy();
    m_icon.Destroy();
}

void CPlaylistItem::DropShownPictures()
{
    // Forgotten first: the list may be letting them go right now, and is done with that then.
    CShownPictures::Instance().Forget(this);
    FreeShownPictures();
}

// A separate display image is built only when the thumbnail is larger than the current thumbnail
// box or filters are set; otherwise the thumbnail picture itself is returned.
CrImage& CPlaylistItem::MakeDisplayImage()
{
    if (!m_display.IsValid()) {
        const CSettingsValues& settings = ViewerSettings();
        if (settings.ThumbnailCx < m_thumbnailPicture.GetWidth() || settings.ThumbnailCy < m_thumbnailPicture.GetHeight()) {
            CrImage copy(m_thumbnailPicture);
            ScaleToThumbnailSize(copy, m_display);
        }
        if (HasFilters()) {
            if (!m_display.IsValid())
                m_display.Copy(m_thumbnailPicture);
            ApplyFilters(m_display);
        }
    }
    return m_display.IsValid() ? m_display : m_thumbnailPicture;
}

// Fitted within 24 pixels, built once from the display image of the first call until the shown
// pictures are freed.
CrImage& CPlaylistItem::MakeIcon(CrImage& display)
{
    if (!m_icon.IsValid()) {
        if (display.GetWidth() > 24 || display.GetHeight() > 24) {
            ViewSize fitted = FitIcon(ViewSize{display.GetWidth(), display.GetHeight()}, 24);
            display.Thumbnail(fitted.cx, fitted.cy, CrRgbQuad{0, 0, 0, 0}, &m_icon);
        } else {
            m_icon.Copy(display);
        }
    }
    return m_icon;
}

// 0 is the thumbnail, 1 the display image, 2 the icon, any other value null. A thumbnail that
// cannot be decoded gives the empty thumbnail picture without being reported as shown.
CrImage* CPlaylistItem::GetImage(int type)
{
    if (type < 0 || type > 2)
        return nullptr;
    if (!MakeThumbnailPicture())
        return &m_thumbnailPicture;
    CrImage* image = &m_thumbnailPicture;
    if (type >= 1)
        image = &MakeDisplayImage();
    if (type == 2)
        image = &MakeIcon(*image);
    NoteShown();
    return image;
}

// An item with no frames read has no slots or pictures to redo; otherwise the filtered copies and
// shown pictures go so they are rebuilt with the new filters.
void CPlaylistItem::ResetFilters()
{
    if (FrameCount == 0)
        return;
    for (int i = 0; i < m_slots.GetSize(); i++) {
        CFrameSlot* slot = m_slots.GetAt(i);
        delete slot->m_pFiltered;
        slot->m_pFiltered = nullptr;
    }
    DropShownPictures();
    SetResolutionText();
}

// Each callback passes its event to the item and returns m_nCancel to the decoder.
int CFrameLoadCallback::OnFramesFound(CrImageGIF*, GifLoadInfo*)
{
    m_pItem->OnFramesFound();
    return m_nCancel;
}

int CFrameLoadCallback::OnFrameDecoded(CrImageGIF*, GifLoadInfo* info)
{
    m_pItem->OnFrameDecoded(info->frameIndex);
    return m_nCancel;
}

int CFrameLoadCallback::OnLoadFinished(CrImageGIF*, GifLoadInfo*)
{
    m_pItem->OnLoadFinished(m_nCancel != 0);
    return m_nCancel;
}

// The frames are kept when CacheFrames is set; only the loading stops.
int CPlaylistItem::StopLoading()
{
    CancelLoading();
    FreeFrames(false);
    m_nLoadStatus = LOAD_IDLE;
    return 0;
}

#ifndef _WIN32
// The native build has no load thread: frames are loaded by calling LoadFrames directly.
int CPlaylistItem::StartLoadThread() { return -1; }
int CPlaylistItem::CancelLoading() { return 1; }
int CPlaylistItem::WaitLoadThread() { return 0; }
#endif
