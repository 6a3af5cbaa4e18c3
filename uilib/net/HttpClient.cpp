/*
 * Performs one HTTP or HTTPS request through WinINet on a worker thread while the calling thread
 * acts as a watchdog. RunRequest hands a shared CHttpRequestRecord to HttpRequestThreadProc, which
 * runs Execute. Execute checks the URL and connectivity, opens the internet, connection and
 * request handles in turn, sends the request, reads the headers and streams the body into m_pSink.
 * Each network step increments record.steps, and the watchdog restarts its timeout whenever that
 * count moves. On cancel or timeout it closes the stored handles to wake the blocked call, and it
 * gives up on the thread only while the thread is inside a network call. Results are 0 on success,
 * 1 when cancelled and negative on failure.
 */
#include "HttpClient.h"

#include <cstring>
#include <cwchar>
#include <vector>

#include "DataStream.h"
#include "SysHelpers.h"

const wchar_t CHttpClient::kDefaultUserAgent[] = L"Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; Trident/5.0)";

namespace {

constexpr DWORD kContext = 2;
// The watchdog polls every 100 ms. After a cancel it waits 1 s for the worker to end; after a
// timeout it waits 3 s.
constexpr DWORD kWatchStepMs = 100;
constexpr DWORD kCancelGraceMs = 1000;
constexpr DWORD kTimeOutGraceMs = 3000;

// Only the first caller gets the handle out of the slot; a later Close finds null and does
// nothing.
void CloseSlot(std::atomic<HINTERNET>& slot)
{
    if (HINTERNET handle = slot.exchange(nullptr))
        ::InternetCloseHandle(handle);
}

// WinINet takes null for an absent optional string, so empty fields are passed as null.
const wchar_t* NullWhenEmpty(const CString& text) { return text.IsEmpty() ? nullptr : text.GetString(); }

// The system says "not connected" when only the loopback interface is up, yet a server on this
// machine can still be reached.
bool IsLoopbackHost(const CString& host)
{
    return host.CompareNoCase(L"localhost") == 0 || host.Left(4) == L"127." || host == L"::1" || host == L"[::1]";
}

// A blocked call must come back by itself too, should closing its handle not wake it.
void LimitBlockingCalls(HINTERNET handle, int timeoutSeconds)
{
    // Zero or negative timeouts leave WinINet's own limits in place; 30 seconds becomes 30000 ms
    // for connect, send and receive alike.
    if (timeoutSeconds <= 0)
        return;
    DWORD ms = DWORD(timeoutSeconds) * 1000;
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        ::InternetSetOptionW(handle, option, &ms, sizeof ms);
}

// The first byte of a "bytes first-last/total" Content-Range, -1 when there is none.
int64_t ContentRangeStart(const CString& range)
{
    CString text = range;
    text.Trim();
    if (text.Left(6).CompareNoCase(L"bytes ") != 0)
        return -1;
    text = text.Mid(6);
    text.TrimLeft();
    if (text.IsEmpty() || text[0] < L'0' || text[0] > L'9')
        return -1;
    return _wcstoi64(text, nullptr, 10);
}

} // namespace

void CInternetHandles::Close()
{
    // The request is closed first, then the connection, then the session: children before their
    // parent.
    CloseSlot(m_request);
    CloseSlot(m_connection);
    CloseSlot(m_internet);
}

DWORD WINAPI HttpRequestThreadProc(void* param)
{
    auto* record = static_cast<CHttpRequestRecord*>(param);
    try {
        // A GivenUp exception ends the request without storing a result.
        record->result = record->client->Execute(*record);
    } catch (const CHttpRequestRecord::GivenUp&) {
        // The watchdog has returned; its client may be gone.
    }
    // The worker releases the record only after its last use of it; RunRequest releases it
    // separately.
    record->Release();
    return 0;
}

// Returns true when the thread ended in the grace period or later. Returns false once its phase
// has moved from IN_NETWORK_CALL to GIVEN_UP, after which the worker must not touch its client.
bool CHttpRequestRecord::EndOrGiveUp(HANDLE thread, DWORD graceMs)
{
    if (::WaitForSingleObject(thread, graceMs) == WAIT_OBJECT_0)
        return true;
    // Outside a network call the thread reads and writes its client, so it is given up only
    // inside one; between calls it soon reaches the next or its end.
    for (;;) {
        // The exchange succeeds only while the worker is inside a network call; otherwise this
        // retries every 10 ms until the thread ends or enters one.
        int expected = IN_NETWORK_CALL;
        if (phase.compare_exchange_strong(expected, GIVEN_UP))
            return false;
        if (::WaitForSingleObject(thread, 10) == WAIT_OBJECT_0)
            return true;
    }
}

CString QueryHttpInfoString(HINTERNET request, DWORD level)
{
    DWORD bytes = 0;
    // The first call only asks for the size, so it must fail with ERROR_INSUFFICIENT_BUFFER;
    // success or any other error gives an empty string.
    if (::HttpQueryInfoW(request, level, nullptr, &bytes, nullptr) || ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return CString();
    // The size comes in bytes, so it is divided to count characters, plus one for the terminator.
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    if (!::HttpQueryInfoW(request, level, text.data(), &bytes, nullptr))
        return CString();
    return CString(text.data());
}

int64_t QueryHttpInfoInt64(HINTERNET request, DWORD level)
{
    CString text = QueryHttpInfoString(request, level);
    // A missing header reads as 0, which later means an unknown length.
    return text.IsEmpty() ? 0 : _wcstoi64(text, nullptr, 10);
}

// Returns the request settings to their defaults: a 30 s timeout, no byte limit (-1), proxy port
// 80 and access type 0.
void CHttpClient::Reset()
{
    m_strUrl.Empty();
    m_nRangeStart = 0;
    m_nByteLimit = -1;
    m_nAccessType = 0;
    m_strProxyHost.Empty();
    m_nProxyPort = 80;
    m_strUserName.Empty();
    m_strPassword.Empty();
    m_bNoAutoRedirect = 0;
    m_strUserAgent.Empty();
    m_strReferrer.Empty();
    m_strCookie.Empty();
    m_strExtraHeader.Empty();
    m_nTimeout = 30;
    m_nBufferSize = 0;
    m_pCancel = nullptr;
    m_pListener = nullptr;
    m_info = HttpResponseInfo();
}

int CHttpClient::OnRequestStart() { return m_pListener ? m_pListener->OnRequestStart(this, &m_info) : -1; }
int CHttpClient::OnRequestProgress() { return m_pListener ? m_pListener->OnRequestProgress(this, &m_info) : -1; }
int CHttpClient::OnRequestEnd() { return m_pListener ? m_pListener->OnRequestEnd(this, &m_info) : -1; }

CString CHttpClient::BuildHeaders()
{
    // A negative start is clamped to 0, which sends no Range header; a start of 500 gives "Range:
    // bytes=500-".
    if (m_nRangeStart < 0)
        m_nRangeStart = 0;
    CString block;
    // Empty values add no line, and each line that is added ends in CRLF.
    auto line = [&block](const wchar_t* name, const CString& value) {
        if (!value.IsEmpty())
            block += CString(name) + value + L"\r\n";
    };
    line(L"Accept: ", m_strAccept);
    line(L"Accept-Language: ", m_strAcceptLanguage);
    if (m_nRangeStart > 0) {
        CString range;
        range.Format(L"bytes=%I64d-", m_nRangeStart);
        line(L"Range: ", range);
    }
    line(L"Accept-Encoding: ", m_strAcceptEncoding);
    line(L"Content-Type: ", m_strContentType);
    line(L"Cookie: ", m_strCookie);
    // The extra header is appended as given, with no name before it, and gets its own CRLF.
    line(L"", m_strExtraHeader);
    return block;
}

CString CHttpClient::GetProxyString()
{
    // Only access types 0, 1 and 3 are kept; any other becomes 0. Type 3 needs a host and a
    // non-negative port, giving e.g. "host:8080", or it too falls back to 0 with no proxy string.
    if (m_nAccessType != 0 && m_nAccessType != 1 && m_nAccessType != 3)
        m_nAccessType = 0;
    CString proxy;
    if (m_nAccessType == 3) {
        if (!m_strProxyHost.IsEmpty() && m_nProxyPort >= 0)
            proxy.Format(L"%s:%d", m_strProxyHost.GetString(), m_nProxyPort);
        else
            m_nAccessType = 0;
    }
    return proxy;
}

DWORD CHttpClient::GetRequestFlags(int scheme)
{
    DWORD flags = m_bNoAutoRedirect ? INTERNET_FLAG_NO_AUTO_REDIRECT : 0;
    if (scheme == INTERNET_SCHEME_HTTPS)
        flags |= INTERNET_FLAG_SECURE;
    return flags;
}

void CHttpClient::ResetResponse()
{
    m_nStatusCode = 0;
    m_strRawHeaders.Empty();
    m_strAcceptRanges.Empty();
    m_strContentEncoding.Empty();
    m_strLocation.Empty();
    m_info = HttpResponseInfo();
}

int CHttpClient::CrackUrl()
{
    // Each buffer is one larger than the length given, so the terminator always fits.
    std::vector<wchar_t> host(4097), path(4097);
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = 4096;
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = 4096;
    // The path field then carries the query as well.
    std::vector<wchar_t> extra(4097);
    parts.lpszExtraInfo = extra.data();
    parts.dwExtraInfoLength = 4096;
    // An empty or unparsable URL, a scheme other than http or https, or an empty host all give -2.
    if (m_strUrl.IsEmpty() || !::InternetCrackUrlW(m_strUrl, 0, 0, &parts))
        return -2;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
        return -2;
    if (!host[0])
        return -2;
    m_nScheme = parts.nScheme;
    m_strHost = host.data();
    m_nPort = parts.nPort;
    // The path and the query are joined, e.g. "/a" + "?x=1"; an empty result becomes "/".
    m_strPath = CString(path.data()) + extra.data();
    if (m_strPath.IsEmpty())
        m_strPath = L"/";
    return 0;
}

int CHttpClient::Prepare()
{
    ResetResponse();
    // The defaults filled in here stay in the client: a user agent and a 4096-byte buffer.
    if (m_strUserAgent.IsEmpty())
        m_strUserAgent = kDefaultUserAgent;
    if (m_nBufferSize <= 0)
        m_nBufferSize = 4096;
    if (CrackUrl() != 0)
        return -2;
    DWORD state = 0;
    // When the system reports no connection the request fails with -2, unless the host is
    // loopback.
    if (!IsLoopbackHost(m_strHost) && !::InternetGetConnectedState(&state, 0))
        return -2;
    return 0;
}

int CHttpClient::RunRequest()
{
    auto* record = new CHttpRequestRecord;
    record->client = this;
    // If the thread cannot start, the record is deleted here and -1 is returned.
    HANDLE thread = ::CreateThread(nullptr, 0, HttpRequestThreadProc, record, 0, nullptr);
    if (!thread) {
        delete record;
        return -1;
    }
    // The timeout is an idle budget. It drains by 100 ms on each poll with no new step and refills
    // whenever steps changes. With m_nTimeout 30, the request times out after 300 polls without
    // progress, however long the whole transfer takes.
    const int fullBudget = m_nTimeout * 1000;
    int budget = fullBudget;
    int seenSteps = record->steps;
    int outcome = 0;
    DWORD graceMs = 0;
    for (;;) {
        // Cancel is checked before each wait, so it is noticed within about 100 ms.
        if (IsCancelled()) {
            outcome = 1;
            graceMs = kCancelGraceMs;
            break;
        }
        if (::WaitForSingleObject(thread, kWatchStepMs) == WAIT_OBJECT_0) {
            outcome = record->result;
            break;
        }
        const int steps = record->steps;
        if (steps != seenSteps) {
            seenSteps = steps;
            budget = fullBudget;
        } else {
            budget -= int(kWatchStepMs);
        }
        if (budget <= 0) {
            outcome = -1;
            graceMs = kTimeOutGraceMs;
            break;
        }
    }
    // Only cancel and timeout set a grace period; a normal end skips this block.
    if (graceMs) {
        // Closing the handles makes the blocked WinINet call return, sooner or later.
        record->aborted = 1;
        record->handles.Close();
        // If the worker still ends, its own result replaces a timeout's -1, but a cancel stays 1.
        // If the worker was given up, the outcome stands.
        if (record->EndOrGiveUp(thread, graceMs) && outcome != 1)
            outcome = record->result;
    }
    ::CloseHandle(thread);
    // The handles are closed again on every path; an emptied slot makes the second Close do
    // nothing.
    record->handles.Close();
    record->Release();
    return outcome;
}

int CHttpClient::Execute(CHttpRequestRecord& record)
{
    // Every increment of steps below marks the start of a step, so the watchdog sees progress.
    record.steps = 0;
    if (int prepared = Prepare(); prepared != 0)
        return prepared;
    // This is checked after each handle is stored, so a cancel or abort between steps returns 1
    // and leaves the handles for RunRequest to close.
    auto abandoned = [&record, this] { return record.aborted != 0 || IsCancelled(); };

    CString proxy = GetProxyString();
    ++record.steps;
    HINTERNET internet = ::InternetOpenW(m_strUserAgent, DWORD(m_nAccessType), NullWhenEmpty(proxy), nullptr, 0);
    if (!internet)
        return -2;
    // Each handle goes into the record at once, so the watchdog can close it to wake a blocked
    // call.
    record.handles.m_internet = internet;
    if (abandoned())
        return 1;
    LimitBlockingCalls(internet, m_nTimeout);

    ++record.steps;
    HINTERNET connection = ::InternetConnectW(internet, m_strHost, m_nPort, NullWhenEmpty(m_strUserName),
                                              NullWhenEmpty(m_strPassword), INTERNET_SERVICE_HTTP, 0, kContext);
    if (!connection)
        return -2;
    record.handles.m_connection = connection;
    if (abandoned())
        return 1;
    LimitBlockingCalls(connection, m_nTimeout);

    // Certificate problems are never waved through, whatever the caller's raw flags ask.
    DWORD flags = GetRequestFlags(m_nScheme) & ~DWORD(INTERNET_FLAG_IGNORE_CERT_CN_INVALID |
                                                      INTERNET_FLAG_IGNORE_CERT_DATE_INVALID);
    if (m_strVerb.IsEmpty())
        m_strVerb = L"GET";
    ++record.steps;
    HINTERNET request = ::HttpOpenRequestW(connection, m_strVerb, m_strPath, NullWhenEmpty(m_strHttpVersion),
                                           NullWhenEmpty(m_strReferrer), nullptr, flags, kContext);
    if (!request)
        return -1;
    record.handles.m_request = request;
    if (abandoned())
        return 1;
    LimitBlockingCalls(request, m_nTimeout);

    CString headers = BuildHeaders();
    if (!headers.IsEmpty())
        ::HttpAddRequestHeadersW(request, headers, DWORD(-1), HTTP_ADDREQ_FLAG_ADD);
    std::string body;
    // The body is converted from wide text to ANSI before sending; a failed conversion gives -1.
    if (!m_strBody.IsEmpty() && WideToAnsi(m_strBody, body) < 0)
        return -1;
    ++record.steps;
    // Only the send and the body reads run inside InNetworkCall, the phase in which the watchdog
    // may give the thread up.
    const BOOL sent = record.InNetworkCall(
        [&] { return ::HttpSendRequestW(request, nullptr, 0, body.empty() ? nullptr : &body[0], DWORD(body.size())); });
    if (!sent)
        return record.aborted ? -1 : -2;

    m_nStatusCode = QueryStatusCode(request);
    // A 401 status gives -2 before any header is read.
    if (m_nStatusCode == 401)
        return -2;
    ReadResponseHeaders(request);
    // An error page is no document.
    if (m_nStatusCode >= 400)
        return -1;
    // With no sink, the request succeeds as soon as the headers are in, and the body is not read.
    if (!m_pSink)
        return 0;
    if (abandoned())
        return 1;
    if (PositionSinkForBody(request) != 0)
        return -1;
    OnRequestStart();
    int result = ReadBody(record, request);
    OnRequestEnd();
    return result;
}

int CHttpClient::QueryStatusCode(HINTERNET request)
{
    wchar_t text[128] = L"";
    DWORD bytes = sizeof text;
    if (!::HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE, text, &bytes, nullptr))
        return 0;
    return _wtoi(text);
}

void CHttpClient::ReadResponseHeaders(HINTERNET request)
{
    m_info.contentLength = QueryHttpInfoInt64(request, HTTP_QUERY_CONTENT_LENGTH);
    m_strRawHeaders = QueryHttpInfoString(request, HTTP_QUERY_RAW_HEADERS_CRLF);
    m_strContentEncoding = QueryHttpInfoString(request, HTTP_QUERY_CONTENT_ENCODING);
    m_strAcceptRanges = QueryHttpInfoString(request, HTTP_QUERY_ACCEPT_RANGES);
    if (m_nStatusCode == 301 || m_nStatusCode == 302 || m_nStatusCode == 303)
        m_strLocation = QueryHttpInfoString(request, HTTP_QUERY_LOCATION);
    if (m_strAcceptRanges == L"bytes")
        m_info.flags |= kHttpAcceptsRanges;
}

// A ranged request continues the sink where it stands only when the server sent that range.
// A server that ignores the range sends the whole body: it then goes where byte 0 belongs, in
// place of what was there.
int CHttpClient::PositionSinkForBody(HINTERNET request)
{
    if (m_nRangeStart <= 0)
        return 0;
    // With 206, the server's Content-Range must start exactly at m_nRangeStart, or the body would
    // land in the wrong place.
    if (m_nStatusCode == 206)
        return ContentRangeStart(QueryHttpInfoString(request, HTTP_QUERY_CONTENT_RANGE)) == m_nRangeStart ? 0 : -1;
    // For any other status, the sink is moved back by m_nRangeStart and cut there. E.g. a sink at
    // 1500 with a range start of 500 gives 1000, where byte 0 of the full body belongs.
    const int64_t start = m_pSink->GetPosition() - m_nRangeStart;
    if (start < 0 || m_pSink->Seek(start, 0) != start || m_pSink->SetLength(start) != start)
        return -1;
    return 0;
}

int CHttpClient::ReadBody(CHttpRequestRecord& record, HINTERNET request)
{
    std::vector<unsigned char> buffer(static_cast<size_t>(m_nBufferSize));
    for (;;) {
        if (IsCancelled())
            return 1;
        if (record.aborted)
            return -1;
        DWORD chunk = DWORD(m_nBufferSize);
        // The byte limit shrinks the last chunk. E.g. with a limit of 10000, 9000 received and a
        // 4096-byte buffer, the chunk is 1000.
        if (m_nByteLimit > 0 && m_nByteLimit - m_info.received < int64_t(chunk))
            chunk = DWORD(m_nByteLimit - m_info.received);
        // A read waits until its whole chunk has come, so a slow server would look stuck to
        // the watchdog: read what has arrived, as soon as it has.
        ++record.steps;
        DWORD available = 0;
        if (!record.InNetworkCall([&] { return ::InternetQueryDataAvailable(request, &available, 0, 0); }))
            return -1;
        // When nothing is available no read is made, so got stays 0 and the loop takes it as the
        // end of the body.
        if (available > 0 && available < chunk)
            chunk = available;
        std::memset(buffer.data(), 0, buffer.size());
        ++record.steps;
        DWORD got = 0;
        if (available > 0 && !record.InNetworkCall([&] { return ::InternetReadFile(request, buffer.data(), chunk, &got); }))
            return -1;
        // Only the end of the body ends the transfer, and a body cut short is no success.
        if (got == 0)
            return m_info.contentLength > 0 && m_info.received < m_info.contentLength ? -1 : 0;
        if (record.aborted)
            return -1;
        ++record.steps;
        size_t written = 0;
        if (m_pSink->Write(buffer.data(), got, &written) != 0 || written != got)
            return -1;
        m_info.received += int64_t(written);
        // A listener may stop the transfer early, and that still counts as success.
        if (OnRequestProgress() == kHttpStopTransfer)
            return 0;
        // Reaching the byte limit also ends the transfer as a success.
        if (m_nByteLimit > 0 && m_info.received >= m_nByteLimit)
            return 0;
    }
}
