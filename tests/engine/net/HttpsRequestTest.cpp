/*
 * Runs HTTPS requests against two local peers: a real TLS server started as a child process, and a
 * socket that never answers. The fixture makes certificates, starts the server once for the whole
 * suite and keeps its state in static members; a setup failure is stored as text and fails each
 * test before its body runs. Tests build options with To(), then either call the blocking HttpsGet
 * or start a threaded request, poll Done() through WaitFor and only then read Result().
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/net/HttpsRequest.hpp"

using namespace eng::net;
namespace fs = std::filesystem;

namespace {

// A listening socket on a free local port; connections complete but nothing ever answers.
struct SilentListener {
    int fd = -1;
    int port = 0;
    SilentListener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroing the address leaves the port at 0, which asks the kernel for a free one;
        // getsockname reads back the port it chose. If bind or listen fails, port stays 0, which
        // callers can test for.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The kernel completes connections into the listen queue without accept being called, so a
        // client connects and then waits in vain for the TLS handshake.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 8) != 0) return;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~SilentListener() {
        if (fd >= 0) ::close(fd);
    }
};

// The probe closes its socket on return, so the number was free a moment ago but is not reserved.
int FreePort() {
    SilentListener probe;
    return probe.port;
}

// Tests for a listener with a bare TCP connection; no TLS is spoken, so true says nothing about
// certificates.
bool Accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Checks the predicate before the clock, so it runs at least once, and once more after the last
// sleep before giving up. The steady clock keeps the limit independent of changes to the system
// time.
template <class Pred>
bool WaitFor(Pred pred, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A local HTTPS server (openssl's test server) with a certificate for 127.0.0.1 made for this run, and a
// second, unrelated certificate to trust by mistake.
class LocalHttps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id keeps test runs going on at the same time out of each other's directory.
        dir = fs::temp_directory_path() / ("brontix-https-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        auto makeCert = [](const std::string& name) {
            // The address is also given as a subjectAltName because clients match an IP host
            // against that entry. -nodes leaves the key unencrypted, so the server starts without
            // asking for a passphrase.
            std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                              "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                              (dir / (name + ".key")).string() + "' -out '" + (dir / (name + ".pem")).string() +
                              "' >/dev/null 2>&1";
            return std::system(cmd.c_str()) == 0;
        };
        if (!makeCert("server") || !makeCert("other")) {
            setupError = "openssl could not make a certificate (run scripts/setup)";
            return;
        }
        // A probed port can be taken before the server binds it: a server that exits is started again
        // on another port.
        for (int attempt = 0; attempt < 5; ++attempt) {
            port = FreePort();
            server = ::fork();
            // In the child, execlp returns only if it fails; _exit then ends the process without
            // running the exit handlers inherited from the test program.
            if (server == 0) {
                std::string accept = "127.0.0.1:" + std::to_string(port);
                std::string cert = (dir / "server.pem").string(), key = (dir / "server.key").string();
                ::freopen("/dev/null", "w", stdout);
                ::freopen("/dev/null", "w", stderr);
                ::execlp("openssl", "openssl", "s_server", "-quiet", "-www", "-accept", accept.c_str(), "-cert",
                         cert.c_str(), "-key", key.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            bool exited = false;
            // Looks for an exited child before trying the port: if another process holds that
            // port, a connection alone would pass for success. WNOHANG makes waitpid return at
            // once while the child still runs.
            bool up = WaitFor([&] {
                exited = ::waitpid(server, nullptr, WNOHANG) == server;
                return exited || Accepts(port);
            }, 10);
            if (up && !exited) return;
            // waitpid has already reaped this child, so its id is forgotten and teardown cannot
            // signal a process that later got the same number.
            if (exited) server = -1;
        }
        setupError = "the local HTTPS server did not start";
    }
    static void TearDownTestSuite() {
        // The guard matters because kill with -1 would signal every process this user may signal.
        // Waiting after SIGTERM reaps the child before its files are removed.
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A fatal failure in SetUp makes the framework skip the test body.
    void SetUp() override { ASSERT_TRUE(setupError.empty()) << setupError; }

    static HttpsOptions To(const std::string& scheme, int atPort, const std::string& trust = "server") {
        HttpsOptions o;
        o.url = scheme + "://127.0.0.1:" + std::to_string(atPort) + "/";
        o.caFile = (dir / (trust + ".pem")).string();
        o.connectTimeoutSeconds = 5;
        o.timeoutSeconds = 10;
        return o;
    }

    // The framework creates a new fixture object for each test, so what the suite setup makes has
    // to be static to be shared.
    static inline fs::path dir;
    static inline int port = 0;
    static inline pid_t server = -1;
    static inline std::string setupError;
};

}  // namespace

TEST_F(LocalHttps, AnAnswerIsRead) {
    HttpsResponse r = HttpsGet(To("https", port));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.Header("content-type").find("text/html"), std::string::npos);
    EXPECT_NE(r.body.find("s_server"), std::string::npos) << r.body.substr(0, 200);
    // The same through a request of its own thread.
    auto request = HttpsRequest::Start(To("https", port));
    // ASSERT stops the test here if the request is not done, so Result() is not read early.
    ASSERT_TRUE(WaitFor([&] { return request.Done(); }, 10));
    EXPECT_TRUE(request.Result().ok) << request.Result().error;
    EXPECT_EQ(request.Result().status, 200);
}

TEST_F(LocalHttps, PlainHttpAndUntrustedCertificatesAreRefused) {
    struct Case {
        const char* what;
        HttpsOptions options;
    };
    // Each case changes one thing in the options that succeed above: the scheme, the trusted
    // certificate, or the absence of a CA file. The server's self-signed certificate is unknown to
    // the system's authorities.
    HttpsOptions systemTrust = To("https", port);
    systemTrust.caFile.clear();
    for (const Case& c : {Case{"plain http", To("http", port)}, Case{"another certificate", To("https", port, "other")},
                          Case{"the system's authorities only", systemTrust}}) {
        SCOPED_TRACE(c.what);
        HttpsResponse r = HttpsGet(c.options);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_TRUE(r.body.empty());
    }
}

// A server that never answers times out on the request's own thread: starting, polling and dropping the
// request never wait for it.
TEST_F(LocalHttps, ASilentServerTimesOutWithoutHoldingTheCaller) {
    // Declared before the requests, so it is destroyed after them and the port stays open
    // throughout.
    SilentListener silent;
    ASSERT_GT(silent.port, 0);
    HttpsOptions slow = To("https", silent.port);
    slow.timeoutSeconds = 1;
    auto request = HttpsRequest::Start(slow);
    EXPECT_FALSE(request.Done()) << "Start returned before the answer";
    ASSERT_TRUE(WaitFor([&] { return request.Done(); }, 10));
    EXPECT_FALSE(request.Result().ok);
    // Leaving off the first letter matches both "Timed out" and "timed out".
    EXPECT_NE(request.Result().error.find("imed out"), std::string::npos) << request.Result().error;

    HttpsOptions patient = To("https", silent.port);
    // At 60 seconds the request's own timeout cannot fire within the 10-second waits below, so an
    // end seen there comes from cancelling or dropping it.
    patient.timeoutSeconds = 60;
    auto cancelled = HttpsRequest::Start(patient);
    cancelled.Cancel();
    ASSERT_TRUE(WaitFor([&] { return cancelled.Done(); }, 10)) << "cancelling ends the transfer";
    EXPECT_EQ(cancelled.Result().error, "cancelled");
    {
        auto dropped = HttpsRequest::Start(patient);  // goes out of scope while waiting: must not block
    }
    // The count covers all transfers, so reaching zero also shows that the two earlier requests
    // have ended.
    EXPECT_TRUE(WaitFor([] { return HttpsRequest::RunningTransfers() == 0; }, 10)) << "a dropped request ends";

    // At exit every transfer still out is cancelled and its thread joined.
    auto open = HttpsRequest::Start(patient);
    // Blocks until the threads are joined, so the checks that follow need no polling. The handle
    // is still in scope and its result can be read afterwards.
    HttpsRequest::JoinAll();
    EXPECT_EQ(HttpsRequest::RunningTransfers(), 0);
    EXPECT_TRUE(open.Done());
    EXPECT_EQ(open.Result().error, "cancelled");
}
