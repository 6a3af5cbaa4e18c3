/*
 * Exercises the HTTP client through CHttpDownloader. The HttpClientSettings cases touch no
 * network: they check defaults, listener forwarding, the header block and the proxy choice. The
 * HttpClientTest cases run requests against the local HttpTestServer, whose running state SetUp
 * asserts, and against a SilentServer that never answers. Helpers turn streams and files into byte
 * vectors and pull one header out of the raw headers, and RecordingListener logs every event. The
 * cases cover result codes, redirects, limits, cancelling, the stall time-out, the watchdog's
 * grace, resumed files and certificate refusal. winsock2.h comes before anything that pulls in
 * windows.h, so the older winsock.h never gets in to clash with it.
 */
#include <winsock2.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "DataStream.h"
#include "FwTestSupport.h"
#include "HttpDownloader.h"
#include "HttpTestServer.h"
#include "ScratchFolder.h"
#include "SilentServer.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes StreamBytes(CMemoryStream& stream)
{
    // An empty stream may have no buffer; a null pointer gives an empty vector instead of a range
    // starting at null.
    const unsigned char* data = stream.GetBuffer();
    return data ? Bytes(data, data + stream.GetLength()) : Bytes();
}

Bytes FileBytes(const CString& path)
{
    // A missing file leaves the stream failed, so the iterators meet at once and the result is
    // empty; tests lean on this to compare against files that should not exist.
    std::ifstream in(path.str().c_str(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const CString& path, const Bytes& bytes)
{
    // ofstream truncates an existing file, so each call leaves exactly these bytes.
    std::ofstream out(path.str().c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The value of one response header in the raw headers.
CString HeaderValue(const CString& raw, const wchar_t* name)
{
    // The leading CR LF keeps the status line from matching and stops a name from matching the
    // tail of a longer one. For example, in "HTTP/1.1 200 OK\r\nX-Echo-Agent: abc\r\n" the
    // 16-character key is found at 15, `at` becomes 31 and the value is "abc".
    CString key = CString(L"\r\n") + name + L": ";
    int at = raw.Find(key);
    if (at < 0)
        return CString();
    at += key.GetLength();
    int end = raw.Find(L"\r\n", at);
    // A last header with no CR LF after it runs to the end of the text.
    return raw.Mid(at, end < 0 ? raw.GetLength() - at : end - at);
}

// Records every call and can act on the progress.
class RecordingListener : public IHttpListener {
public:
    // Each answer of the start and end events is the running count, so the first call returns 1.
    // The forwarding test checks exactly that.
    int starts = 0, ends = 0;
    std::vector<int64_t> received;
    // When set, every progress event writes 3 into the caller's cancel flag, so the request is
    // cancelled from its first progress on.
    std::atomic<int>* cancelAfterFirst = nullptr;
    // Returned from every progress event; kHttpStopTransfer makes the client end the body early as
    // a success.
    int progressAnswer = 0;

    int OnRequestStart(CHttpClient*, HttpResponseInfo*) override { return ++starts; }
    int OnRequestProgress(CHttpClient*, HttpResponseInfo* info) override
    {
        received.push_back(info->received);
        if (cancelAfterFirst)
            *cancelAfterFirst = 3;
        return progressAnswer;
    }
    int OnRequestEnd(CHttpClient*, HttpResponseInfo*) override { return ++ends; }
};

class HttpClientTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        // An ASSERT in SetUp ends the test before its body, so a missing server shows as one clear
        // failure instead of many network errors.
        ASSERT_NE(HttpTestServer::Get().httpPort, 0) << "the test server is not running";
    }
};

// CHttpDownloader's Reset also restores its own fields, m_bKeepConnection to 1 and m_bReload to 0.
// It clears the response status and detaches the cancel flag and listener.
TEST(HttpClientSettings, ResetGivesTheDefaults)
{
    CHttpDownloader http;
    http.m_strUrl = L"http://a.test/";
    http.m_nRangeStart = 5;
    http.m_nByteLimit = 9;
    http.m_nAccessType = 3;
    http.m_nProxyPort = 8080;
    http.m_nTimeout = 2;
    http.m_nBufferSize = 10;
    http.m_bKeepConnection = 0;
    http.m_bReload = 1;
    http.m_strAccept = L"*/*";
    http.m_nStatusCode = 404;
    http.Reset();
    EXPECT_TRUE(http.m_strUrl.IsEmpty());
    EXPECT_EQ(http.m_nRangeStart, 0);
    EXPECT_EQ(http.m_nByteLimit, -1);
    EXPECT_EQ(http.m_nAccessType, 0);
    EXPECT_EQ(http.m_nProxyPort, 80);
    EXPECT_EQ(http.m_nTimeout, 30);
    EXPECT_EQ(http.m_nBufferSize, 0);
    EXPECT_EQ(http.m_bKeepConnection, 1);
    EXPECT_EQ(http.m_bReload, 0);
    EXPECT_TRUE(http.m_strAccept.IsEmpty());
    EXPECT_EQ(http.m_nStatusCode, 0);
    EXPECT_EQ(http.m_pCancel, nullptr);
    EXPECT_EQ(http.m_pListener, nullptr);
}

TEST(HttpClientSettings, WithoutAListenerTheEventsAnswerMinusOne)
{
    CHttpDownloader http;
    EXPECT_EQ(http.OnRequestStart(), -1);
    EXPECT_EQ(http.OnRequestProgress(), -1);
    EXPECT_EQ(http.OnRequestEnd(), -1);
    RecordingListener listener;
    http.m_pListener = &listener;
    EXPECT_EQ(http.OnRequestStart(), 1);
    EXPECT_EQ(http.OnRequestEnd(), 1);
}

// The expected block fixes the order Accept, Accept-Language, Range, Accept-Encoding,
// Content-Type, Cookie, extra header. The range start shows that 64-bit values are written in
// full.
TEST(HttpClientSettings, TheHeaderBlockKeepsItsOrder)
{
    CHttpDownloader http;
    http.m_strAccept = L"text/xml";
    http.m_strAcceptLanguage = L"en";
    http.m_nRangeStart = 1234567890123;
    http.m_strAcceptEncoding = L"identity";
    http.m_strContentType = L"text/plain";
    http.m_strCookie = L"a=b";
    http.m_strExtraHeader = L"X-Extra: 1";
    EXPECT_EQ(http.BuildHeaders(), CString(L"Accept: text/xml\r\nAccept-Language: en\r\nRange: bytes=1234567890123-\r\n"
                                           L"Accept-Encoding: identity\r\nContent-Type: text/plain\r\nCookie: a=b\r\n"
                                           L"X-Extra: 1\r\n"));
    http.Reset();
    // BuildHeaders treats a negative range start as none. It writes no Range line and stores 0
    // back into the setting.
    http.m_nRangeStart = -5;
    EXPECT_TRUE(http.BuildHeaders().IsEmpty());
    EXPECT_EQ(http.m_nRangeStart, 0);
}

// Only types 0, 1 and 3 survive. Type 3 also needs a host and a usable port, or it falls back to
// 0, and only type 3 yields proxy text.
TEST(HttpClientSettings, TheAccessTypeFallsBackToTheSystemOne)
{
    struct Case {
        int type;
        const wchar_t* host;
        int port;
        int mended;
        const wchar_t* proxy;
    } cases[] = {
        {0, L"", 80, 0, L""},
        {1, L"proxy.test", 80, 1, L""},
        {3, L"proxy.test", 3128, 3, L"proxy.test:3128"},
        {3, L"", 3128, 0, L""},
        {3, L"proxy.test", -1, 0, L""},
        {2, L"proxy.test", 80, 0, L""},
        {7, L"", 80, 0, L""},
    };
    for (const Case& c : cases) {
        CHttpDownloader http;
        http.m_nAccessType = c.type;
        http.m_strProxyHost = c.host;
        http.m_nProxyPort = c.port;
        EXPECT_EQ(http.GetProxyString(), CString(c.proxy)) << c.type;
        EXPECT_EQ(http.m_nAccessType, c.mended) << c.type;
    }
}

TEST_F(HttpClientTest, OurHeadersGoOutInTheirOrder)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/echo-headers");
    http.m_strAccept = L"text/xml";
    http.m_strAcceptLanguage = L"en";
    http.m_nRangeStart = 7;
    http.m_strAcceptEncoding = L"identity";
    http.m_strContentType = L"text/plain";
    http.m_strCookie = L"a=b";
    http.m_strExtraHeader = L"X-Extra: 1";
    http.m_strReferrer = L"http://referrer.test/";
    ASSERT_EQ(http.Get(), 0);
    EXPECT_EQ(http.m_nStatusCode, 200);
    CString names = HeaderValue(http.m_strRawHeaders, L"X-Echo-Headers");
    int last = -1;
    // Each header must appear later in the echoed list than the one before it. Since `last` starts
    // at -1, a header missing from the list (Find gives -1) also fails.
    for (const wchar_t* name : {L"Accept", L"Accept-Language", L"Range", L"Accept-Encoding", L"Content-Type", L"Cookie",
                                L"X-Extra"}) {
        // Commas around both the list and the name keep "Accept" from matching inside
        // "Accept-Language".
        int at = (L"," + names + L",").Find(CString(L",") + name + L",");
        EXPECT_GT(at, last) << CString(name).ToUtf8() << " in " << names.ToUtf8();
        last = at;
    }
    // With the user agent left empty, the default string is what reaches the server.
    EXPECT_EQ(HeaderValue(http.m_strRawHeaders, L"X-Echo-Agent"), CString(CHttpClient::kDefaultUserAgent));
    EXPECT_EQ(HeaderValue(http.m_strRawHeaders, L"X-Echo-Referer"), CString(L"http://referrer.test/"));
}

TEST_F(HttpClientTest, ANegativeRangeStartSendsNoRange)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/echo-headers");
    http.m_nRangeStart = -5;
    ASSERT_EQ(http.Get(), 0);
    EXPECT_EQ(HeaderValue(http.m_strRawHeaders, L"X-Echo-Headers").Find(L"Range"), -1);
}

// A status that is not a document fails with -1, except 401, which counts as refused (-2). A URL
// that cannot be reached or cracked gives -2 with status 0.
TEST_F(HttpClientTest, EachAnswerHasItsResult)
{
    struct Case {
        CString url;
        int result;
        int status;
        int64_t bodyBytes;   // -1: not looked at
    } cases[] = {
        {HttpTestServer::Url(L"/data/100"), 0, 200, 100},
        {HttpTestServer::Url(L"/redirect/300"), 0, 200, 300},   // followed
        {HttpTestServer::Url(L"/status/404"), -1, 404, 0},      // an error page is no document
        {HttpTestServer::Url(L"/status/500"), -1, 500, 0},
        {HttpTestServer::Url(L"/status/403"), -1, 403, 0},
        {HttpTestServer::Url(L"/status/401"), -2, 401, 0},      // refused
        {HttpTestServer::Url(L"/short/1000"), -1, 200, -1},     // the body was cut short
        {L"ftp://127.0.0.1/file", -2, 0, 0},
        {L"not an address", -2, 0, 0},
        {L"", -2, 0, 0},
        {L"http://127.0.0.1:1/nobody-listens", -2, 0, 0},
    };
    for (const Case& c : cases) {
        CHttpDownloader http;
        http.m_strUrl = c.url;
        CMemoryStream body(1024);
        EXPECT_EQ(http.GetToStream(&body), c.result) << c.url.ToUtf8();
        EXPECT_EQ(http.m_nStatusCode, c.status) << c.url.ToUtf8();
        // Cases with -1 skip the body check, since a cut-short body may hold any part of what
        // arrived.
        if (c.bodyBytes >= 0) {
            EXPECT_EQ(body.GetLength(), c.bodyBytes) << c.url.ToUtf8();
        }
    }
}

// With redirects off, the 301 itself is the answer, a success, and the relative Location header is
// kept as sent.
TEST_F(HttpClientTest, WithoutAutoRedirectTheMoveAndItsLocationComeBack)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/redirect/300");
    http.m_bNoAutoRedirect = 1;
    ASSERT_EQ(http.Get(), 0);
    EXPECT_EQ(http.m_nStatusCode, 301);
    EXPECT_EQ(http.m_strLocation, CString(L"/data/300"));
}

// DownloadToStream fills m_info. A server answering "Accept-Ranges: bytes" sets
// kHttpAcceptsRanges, and the last progress event reports the whole length.
TEST_F(HttpClientTest, TheBodyArrivesWhole)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/data/50000");
    RecordingListener listener;
    http.m_pListener = &listener;
    CMemoryStream body(1024);
    ASSERT_EQ(http.DownloadToStream(&body), 0);
    EXPECT_EQ(StreamBytes(body), HttpTestServer::Pattern(0, 50000));
    EXPECT_EQ(http.m_info.contentLength, 50000);
    EXPECT_EQ(http.m_info.received, 50000);
    EXPECT_TRUE(http.m_info.flags & kHttpAcceptsRanges);
    EXPECT_EQ(http.m_strAcceptRanges, CString(L"bytes"));
    EXPECT_EQ(listener.starts, 1);
    EXPECT_EQ(listener.ends, 1);
    ASSERT_FALSE(listener.received.empty());
    EXPECT_EQ(listener.received.back(), 50000);
}

TEST_F(HttpClientTest, AByteLimitReadsInChunksUpToIt)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/data/20000");
    http.m_nByteLimit = 10000;
    http.m_nBufferSize = 4096;
    RecordingListener listener;
    http.m_pListener = &listener;
    CMemoryStream body(1024);
    ASSERT_EQ(http.GetToStream(&body), 0);
    EXPECT_EQ(StreamBytes(body), HttpTestServer::Pattern(0, 10000));
    // Reads of 4096, 4096 and 1808 bytes; a read may deliver less than it asked for.
    ASSERT_FALSE(listener.received.empty());
    EXPECT_EQ(listener.received.back(), 10000);
    // No progress report may pass the limit, even though the last read is shorter than the buffer.
    for (int64_t total : listener.received)
        EXPECT_LE(total, 10000);
}

// Stopping on the first progress event still returns 0, with no second event, and the body holds
// at most one 1000-byte chunk.
TEST_F(HttpClientTest, AProgressAnswerOfElevenEndsTheTransferAsASuccess)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/data/50000");
    http.m_nBufferSize = 1000;
    RecordingListener listener;
    listener.progressAnswer = kHttpStopTransfer;
    http.m_pListener = &listener;
    CMemoryStream body(1024);
    ASSERT_EQ(http.GetToStream(&body), 0);
    EXPECT_EQ(listener.received.size(), 1u);
    EXPECT_LE(body.GetLength(), 1000);
}

TEST_F(HttpClientTest, TheTextOfABodyComesAsAString)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/status/200");
    CString text;
    ASSERT_EQ(http.DownloadToString(text), 0);
    EXPECT_EQ(text, CString(L"status 200\n"));
    http.m_strUrl = HttpTestServer::Url(L"/status/404");
    text = L"kept";
    // A failed request leaves the caller's string as it was.
    EXPECT_EQ(http.DownloadToString(text), -1);
    EXPECT_EQ(text, CString(L"kept"));
}

// The listener raises the cancel flag on the first chunk, so the watchdog must stop the request
// within 3 s and report 1 instead of 0.
TEST_F(HttpClientTest, CancellingMidTransferStopsIt)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/trickle/100/200");   // twenty seconds of body
    std::atomic<int> cancel{0};
    http.m_pCancel = &cancel;
    RecordingListener listener;
    listener.cancelAfterFirst = &cancel;
    http.m_pListener = &listener;
    CMemoryStream body(1024);
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(http.GetToStream(&body), 1);
    EXPECT_LT(::GetTickCount() - start, 3000u) << "the cancelled transfer ran on";
    EXPECT_LT(body.GetLength(), 10000);
}

// A flag already set means the result is "cancelled", and no body byte is written.
TEST_F(HttpClientTest, ACancelledFlagStopsBeforeConnecting)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/data/100");
    std::atomic<int> cancel{1};
    http.m_pCancel = &cancel;
    CMemoryStream body(1024);
    EXPECT_EQ(http.GetToStream(&body), 1);
    EXPECT_EQ(body.GetLength(), 0);
}

// The server sends 1000 bytes and then goes quiet. Silence past the 2 s time-out is a failure
// (-1), not a cancel, and the bytes already received stay in the stream.
TEST_F(HttpClientTest, AStalledTransferIsAbandonedAfterTheTimeOut)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/stall/x");
    http.m_nTimeout = 2;
    CMemoryStream body(1024);
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(http.GetToStream(&body), -1);
    const DWORD elapsed = ::GetTickCount() - start;
    EXPECT_GE(elapsed, 1500u);
    EXPECT_LT(elapsed, 2000u + 3100u + 2000u) << "time-out plus the grace, with room for a slow machine";
    EXPECT_EQ(body.GetLength(), 1000) << "what came before the stall";
}

// A server that takes the connection and never answers keeps WinINet's call waiting for its own
// time-out, whatever is closed meanwhile: the cancelled request still returns within its grace,
// and the thread left in that call ends later without touching the client that is gone by then.
TEST_F(HttpClientTest, ACancelledRequestNobodyAnswersReturnsWithinItsGrace)
{
    const SilentServer server;
    ASSERT_NE(server.Port(), 0) << "no loopback socket";
    std::atomic<int> cancel{0};
    DWORD cancelledAt = 0, returnedAt = 0;
    {
        CHttpDownloader http;
        http.m_strUrl = server.Url(L"/update.xml");
        http.m_nTimeout = 3;   // the waiting call's own time-out, which comes after the test's end
        http.m_pCancel = &cancel;
        // Once the silent server sees the connection, the client is waiting inside WinINet. Any
        // non-zero value then cancels it.
        std::thread user([&] {
            server.WaitForCaller(30000);
            cancelledAt = ::GetTickCount();
            cancel = 2;
        });
        CMemoryStream body(1024);
        // The watchdog closes the handles and, after its grace, gives up the thread still stuck in
        // the call, so the request returns as cancelled.
        EXPECT_EQ(http.GetToStream(&body), 1);
        returnedAt = ::GetTickCount();
        user.join();
        EXPECT_EQ(body.GetLength(), 0);
    }
    EXPECT_LT(returnedAt - cancelledAt, 1800u) << "cancelled, yet it waited for the server";
    // The call left behind returns at its time-out; the process must live on.
    ::Sleep(4000);
    CHttpDownloader again;
    again.m_strUrl = HttpTestServer::Url(L"/data/100");
    CString text;
    EXPECT_EQ(again.DownloadToString(text), 0);
}

// Each chunk counts as progress and restarts the time-out, so a body taking longer than the
// time-out in total still succeeds.
TEST_F(HttpClientTest, ASlowButSteadyTransferIsNotAbandoned)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/trickle/8/700");   // 5.6 s in all, never 2 s quiet
    http.m_nTimeout = 2;
    CMemoryStream body(1024);
    EXPECT_EQ(http.GetToStream(&body), 0);
    EXPECT_EQ(StreamBytes(body), HttpTestServer::Pattern(0, 800));
}

// The server answers the range with 206, and the body is written from offset 6000 after the
// existing bytes. The range setting is left as the caller set it.
TEST_F(HttpClientTest, AHalfWrittenFileIsResumedToTheExactBytes)
{
    const CString path = Path("download.bin");
    WriteFileBytes(path, HttpTestServer::Pattern(0, 6000));
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/data/15000");
    http.m_nRangeStart = 6000;
    ASSERT_EQ(http.DownloadToFile(path, 6000, 0), 0);
    EXPECT_EQ(http.m_nStatusCode, 206);
    EXPECT_EQ(FileBytes(path), HttpTestServer::Pattern(0, 15000));
    EXPECT_EQ(http.m_nRangeStart, 6000);
}

// When a ranged request gets a whole 200 body, the file ends up exactly that body. None of the
// 6000 old bytes are kept.
TEST_F(HttpClientTest, AWholeBodyForARangeStartsTheFileAgain)
{
    const CString path = Path("download.bin");
    WriteFileBytes(path, Bytes(6000, 0xEE));
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/norange/15000");
    http.m_nRangeStart = 6000;
    ASSERT_EQ(http.DownloadToFile(path, 6000, 0), 0);
    EXPECT_EQ(http.m_nStatusCode, 200);
    EXPECT_EQ(FileBytes(path), HttpTestServer::Pattern(0, 15000)) << "the whole body was appended";
}

// A range answer that does not start where asked fails, and the file keeps its first 6000 bytes
// untouched.
TEST_F(HttpClientTest, ARangeFromTheWrongPlaceFails)
{
    const CString path = Path("download.bin");
    WriteFileBytes(path, HttpTestServer::Pattern(0, 6000));
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/badrange/15000");
    http.m_nRangeStart = 6000;
    EXPECT_EQ(http.DownloadToFile(path, 6000, 0), -1);
    EXPECT_EQ(FileBytes(path), HttpTestServer::Pattern(0, 6000));
}

TEST_F(HttpClientTest, FilesOpenByOffsetAndAppendFlag)
{
    const CString path = Path("download.bin");
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/data/100");
    // A missing file with an offset is not made.
    EXPECT_EQ(http.DownloadToFile(path, 10, 0), -1);
    EXPECT_EQ(http.DownloadToFile(path, 0, 1), -1);
    // Offset 0: a new file; offset -1: appended to its end.
    ASSERT_EQ(http.DownloadToFile(path, 0, 0), 0);
    EXPECT_EQ(FileBytes(path).size(), 100u);
    ASSERT_EQ(http.DownloadToFile(path, -1, 0), 0);
    EXPECT_EQ(FileBytes(path).size(), 200u);
    ASSERT_EQ(http.DownloadToFile(path, 0, 0), 0);
    EXPECT_EQ(FileBytes(path), HttpTestServer::Pattern(0, 100));
}

// Queries change the range and limit for their own request and put both back. A 404 fails them,
// with the length reported as 0.
TEST_F(HttpClientTest, QueriesPutTheRangeAndLimitBack)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::Url(L"/data/20000");
    http.m_nRangeStart = 123;
    http.m_nByteLimit = 456;
    int64_t length = 0;
    ASSERT_EQ(http.GetContentLength(&length), 0);
    EXPECT_EQ(length, 20000);
    HttpDownloadInfo info;
    ASSERT_EQ(http.QueryInfo(&info), 0);
    EXPECT_EQ(info.contentLength, 20000);
    EXPECT_TRUE(info.flags & kHttpAcceptsRanges);
    EXPECT_EQ(http.m_nRangeStart, 123);
    EXPECT_EQ(http.m_nByteLimit, 456);

    http.m_strUrl = HttpTestServer::Url(L"/norange/20000");
    ASSERT_EQ(http.QueryInfo(&info), 0);
    EXPECT_FALSE(info.flags & kHttpAcceptsRanges);
    http.m_strUrl = HttpTestServer::Url(L"/status/404");
    EXPECT_EQ(http.GetContentLength(&length), -1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(http.QueryInfo(&info), -1);
}

// The test server's certificate is not trusted, so the request counts as refused (-2) before any
// body arrives.
TEST_F(HttpClientTest, AnUntrustedCertificateIsRefused)
{
    CHttpDownloader http;
    http.m_strUrl = HttpTestServer::SecureUrl(L"/data/100");
    CMemoryStream body(1024);
    EXPECT_EQ(http.GetToStream(&body), -2);
    EXPECT_EQ(body.GetLength(), 0);
    // Not even when the caller asks to wave name and date problems through.
    http.m_dwRawFlags = INTERNET_FLAG_IGNORE_CERT_CN_INVALID | INTERNET_FLAG_IGNORE_CERT_DATE_INVALID;
    EXPECT_EQ(http.GetToStream(&body), -2);
    EXPECT_EQ(body.GetLength(), 0);
}

} // namespace
