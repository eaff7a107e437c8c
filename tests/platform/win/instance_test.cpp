/*
** The single-instance socket: where it lives, whom it trusts, and how many
** connections a listener holds, with real sockets in a scratch runtime
** directory.
*/
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/instance.h"
#include "platform/win/instance_internal.h"
#include "platform/window.h"
#include "tests/support/screen.h"

using namespace cx::platform;
namespace fs = std::filesystem;

namespace {

// Counts the calls of the listener's callback. It is a global because the callback is handed over
// as a plain function; SetUp puts it back to 0 for the next test.
int g_requests = 0;
void CountRequest() { ++g_requests; }

/* Runs Qt's events for about ms milliseconds. */
void Spin(int ms)
{
    // The end is checked between rounds, so a spin can run some milliseconds over. Tests should
    // lean on the time as a lower bound.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

/* A raw connection to the socket at path; -1 when it cannot be made. */
int Connect(const std::string& path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    // snprintf cuts a path that is too long and still ends it with a zero, so such a path fails at
    // connect and does not write past sun_path.
    std::snprintf(addr.sun_path, sizeof(addr.sun_path), "%s", path.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

/* TRUE when the listener has closed its end of fd (a read sees the end). */
bool ClosedByListener(int fd)
{
    char c;
    // Without waiting, recv gives 0 when the other end has closed and -1 when the connection is
    // open but silent, so an open connection answers FALSE. A waiting byte would be taken out of
    // the socket by this call.
    return recv(fd, &c, 1, MSG_DONTWAIT) == 0;
}

// Gives a test its own scratch directory, with three environment variables pointed into it, and
// puts the environment back afterwards.
class Instance : public ::testing::Test {
protected:
    fs::path dir;
    std::string oldRuntime, oldTmp, oldWindir;
    // These tell a variable that was unset from one that was set but empty, which the saved
    // strings alone cannot do.
    bool hadRuntime = false, hadTmp = false, hadWindir = false;

    void SetUp() override
    {
        ASSERT_TRUE(StartOffscreenWindowSystem());
        Save("XDG_RUNTIME_DIR", oldRuntime, hadRuntime);
        Save("TMPDIR", oldTmp, hadTmp);
        Save("CARDINEX_WINDIR", oldWindir, hadWindir);
        // This must come before TMPDIR is changed below, because temp_directory_path reads that
        // variable. The process id keeps parallel runs apart.
        dir = fs::temp_directory_path() / ("cx-instance-" + std::to_string(getpid()));
        // A run that died earlier under the same process id may have left its directory behind.
        fs::remove_all(dir);
        fs::create_directories(dir / "run");
        // The mode a new directory gets depends on the umask, so it is set outright; the tests
        // start from a runtime directory of exactly 0700.
        chmod((dir / "run").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
        setenv("TMPDIR", dir.c_str(), 1);
        setenv("CARDINEX_WINDIR", (dir / "windir").c_str(), 1);
        g_requests = 0;
    }
    void TearDown() override
    {
        // The listener goes first, while its directory still exists. The limits outlast a test, so
        // they are set again here, and the short spin lets events still waiting run before the
        // directory is removed.
        PlatformStopListeningForInstances();
        InstanceSetLimits(8, 2000);
        Spin(20);
        Restore("XDG_RUNTIME_DIR", oldRuntime, hadRuntime);
        Restore("TMPDIR", oldTmp, hadTmp);
        Restore("CARDINEX_WINDIR", oldWindir, hadWindir);
        fs::remove_all(dir);
    }
    static void Save(const char* name, std::string& value, bool& had)
    {
        const char* v = std::getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }
    static void Restore(const char* name, const std::string& value, bool had)
    {
        if (had)
            setenv(name, value.c_str(), 1);
        else
            unsetenv(name);
    }
    std::string SocketPath()
    {
        // The buffer has the size of sun_path, so a path that fits here also fits a socket
        // address.
        char path[sizeof(sockaddr_un::sun_path)] = {};
        EXPECT_TRUE(InstanceSocketPath("CRDXMAIN", path, sizeof(path)));
        return path;
    }
};

} // namespace

TEST_F(Instance, TheSocketLivesInThePrivateRuntimeDirectory)
{
    std::string path = SocketPath();
    EXPECT_EQ(fs::path(path).parent_path(), dir / "run");
    ASSERT_TRUE(PlatformListenForInstances("CRDXMAIN", CountRequest));
    EXPECT_TRUE(fs::is_socket(path));
    EXPECT_TRUE(PlatformFindPreviousInstance("CRDXMAIN"));
    // Listener and caller share this process, and the callback is counted once the event loop has
    // run.
    Spin(50);
    EXPECT_EQ(g_requests, 1);
}

TEST_F(Instance, ARuntimeDirectoryOthersMayEnterGivesWayToOneOfOurOwn)
{
    // 0755 lets group and others in, so the path moves to a directory under TMPDIR named after the
    // user id.
    chmod((dir / "run").c_str(), 0755);
    EXPECT_EQ(fs::path(SocketPath()).parent_path(), dir / ("cardinex-" + std::to_string(getuid())));
    struct stat st = {};
    // SetUp began with an empty scratch directory, so finding this one shows that asking for the
    // path created it.
    ASSERT_EQ(stat((dir / ("cardinex-" + std::to_string(getuid()))).c_str(), &st), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so none of these
    // may be set either.
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    /* Without a runtime directory the same directory of our own is used. */
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(fs::path(SocketPath()).parent_path(), dir / ("cardinex-" + std::to_string(getuid())));
}

TEST_F(Instance, ADirectoryOfOurOwnThatIsNotPrivateIsRefused)
{
    unsetenv("XDG_RUNTIME_DIR");
    fs::path own = dir / ("cardinex-" + std::to_string(getuid()));
    fs::create_directories(own);
    // Set by chmod because the umask would take bits away from a mode given at creation.
    chmod(own.c_str(), 0777);
    char path[sizeof(sockaddr_un::sun_path)];
    EXPECT_FALSE(InstanceSocketPath("CRDXMAIN", path, sizeof(path)));
    /* With no safe place the program runs on its own, without the rule. */
    EXPECT_FALSE(PlatformListenForInstances("CRDXMAIN", CountRequest));
    EXPECT_FALSE(PlatformFindPreviousInstance("CRDXMAIN"));

    /* A link to a private directory is not one. */
    fs::remove(own);
    fs::create_directories(dir / "elsewhere");
    chmod((dir / "elsewhere").c_str(), 0700);
    // The target is ours and has mode 0700, so a check that followed the link would accept it. The
    // refusal shows that the link itself is judged.
    fs::create_directory_symlink(dir / "elsewhere", own);
    EXPECT_FALSE(InstanceSocketPath("CRDXMAIN", path, sizeof(path)));
}

TEST_F(Instance, TheDirectoryCheckWantsOwnerAndModeExactly)
{
    fs::path d = dir / "run";
    EXPECT_TRUE(InstanceDirectoryIsPrivate(d.c_str(), getuid()));
    EXPECT_FALSE(InstanceDirectoryIsPrivate(d.c_str(), getuid() + 1));
    // One mode for each way to differ from 0700: group access, search by others, both, a missing
    // write bit for the owner, and the sticky bit. The last two let nobody else in and are refused
    // all the same.
    for (mode_t mode : {0750, 0701, 0711, 0500, 01700}) {
        chmod(d.c_str(), mode);
        EXPECT_FALSE(InstanceDirectoryIsPrivate(d.c_str(), getuid())) << std::oct << mode;
    }
    EXPECT_FALSE(InstanceDirectoryIsPrivate((dir / "missing").c_str(), getuid()));
    EXPECT_FALSE(InstanceDirectoryIsPrivate("", getuid()));
}

TEST_F(Instance, ThePeerCheckReadsTheUserAtTheOtherEnd)
{
    int fds[2];
    // This process made both ends, so the user at the far end is the one running the test.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    EXPECT_TRUE(InstancePeerIsUser(fds[0], getuid()));
    EXPECT_FALSE(InstancePeerIsUser(fds[0], getuid() + 1));
    close(fds[0]);
    close(fds[1]);
    EXPECT_FALSE(InstancePeerIsUser(-1, getuid()));
}

TEST_F(Instance, AListenerOfAnotherUserHearsNothingAndDoesNotCount)
{
    ASSERT_TRUE(PlatformListenForInstances("CRDXMAIN", CountRequest));
    /* The listener runs as us; a start that expects another user stands for
    ** a start that finds a listener of someone else. */
    EXPECT_FALSE(InstanceFindPreviousAs("CRDXMAIN", getuid() + 1));
    // Leaves time for a request to arrive, so that the count of 0 means more than that nothing has
    // run yet.
    Spin(50);
    EXPECT_EQ(g_requests, 0);
}

TEST_F(Instance, TheListenerHoldsAFewConnectionsAtATime)
{
    // An idle time of a minute is far longer than this test, so connections closed here were
    // closed for the limit of 4.
    InstanceSetLimits(4, 60000);
    ASSERT_TRUE(PlatformListenForInstances("CRDXMAIN", CountRequest));
    std::string path = SocketPath();
    std::vector<int> fds;
    for (int i = 0; i < 40; ++i) {
        int fd = Connect(path);
        ASSERT_GE(fd, 0);
        fds.push_back(fd);
        // The listener needs this thread's event loop to accept. Connecting on without a pause
        // could fill the queue of waiting connections and block connect for good.
        if (i % 8 == 7)
            Spin(5);
    }
    Spin(100);
    EXPECT_EQ(InstanceOpenConnections(), 4);
    int closed = 0;
    for (int fd : fds)
        closed += ClosedByListener(fd);
    // Of 40 connections 4 are held, which leaves 36 closed.
    EXPECT_EQ(closed, 36);

    /* Once the idle ones go, a real request gets through again. */
    for (int fd : fds)
        close(fd);
    // The listener has to notice the closed ends before the next request, which would otherwise
    // meet a full house.
    Spin(50);
    EXPECT_EQ(InstanceOpenConnections(), 0);
    EXPECT_TRUE(PlatformFindPreviousInstance("CRDXMAIN"));
    Spin(50);
    EXPECT_EQ(g_requests, 1);
}

TEST_F(Instance, ASilentConnectionIsClosedAfterTheIdleTime)
{
    InstanceSetLimits(4, 100);
    ASSERT_TRUE(PlatformListenForInstances("CRDXMAIN", CountRequest));
    std::string path = SocketPath();
    int silent = Connect(path);
    int partial = Connect(path);
    ASSERT_GE(silent, 0);
    ASSERT_GE(partial, 0);
    // Three bytes that do not complete a request; they must neither count as one nor keep the
    // connection open past the idle time.
    ASSERT_EQ(send(partial, "FOC", 3, 0), 3);
    // 30 ms lies well within the idle time of 100 ms, so both connections are still held.
    Spin(30);
    EXPECT_EQ(InstanceOpenConnections(), 2);
    EXPECT_FALSE(ClosedByListener(silent));
    // Together with the first spin about 280 ms have passed, well beyond the 100 ms allowed.
    Spin(250);
    EXPECT_EQ(InstanceOpenConnections(), 0);
    EXPECT_TRUE(ClosedByListener(silent));
    EXPECT_TRUE(ClosedByListener(partial));
    EXPECT_EQ(g_requests, 0);
    close(silent);
    close(partial);
}
