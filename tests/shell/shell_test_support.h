/*
** Test support for the shell's windows: a fresh settings directory per
** test, the whole start-up of the program (without its message loop), a
** document window class of the tests' own that answers the shell's
** queries, and recorders for beeps and message boxes.
*/
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/wintypes.h"
#include "tests/support/message_boxes.h"

/* How a test document window behaves; set per class before creating. */
struct TestDocKind {
    int nMenu = 1;              /* menu index it activates */
    SHORT nWeight = 1;          /* its MDI weight */
    int nPlaceCode = 10;        /* its placement code */
    SIZE preferred = {200, 150};
    BOOL bRefuseClose = FALSE;  /* answers 0 to WM_QUERYENDSESSION */
    int nArrangeWeight = 2;     /* its answer to PM_ARRANGEWEIGHT (0: takes no part) */
    LRESULT lQuerySelection = 0; /* its answer to PM_QUERYSELECTION */
};

class ShellWindowTest : public ::testing::Test {
public:
    BoxRecorder boxes;          /* answered from boxes.answers, then by the default button */
    int nBeeps = 0;
    static ShellWindowTest* current;

protected:
    std::string dir;            /* this test's settings directory */

    void SetUp() override;
    void TearDown() override;

    /* Writes a settings file before the start. */
    void WriteSettings(const std::string& text);
    /* Runs the program's start-up and the deferred start; returns the frame.
    ** The boxes and beeps of the start are not kept. */
    HWND Start();
    /* Ends the program's windows and starts it again, as a new run would. */
    HWND Restart();
    /* Dispatches every waiting message through the program's loop steps. */
    void Drain(int nMax = 2000);

    /* Replaces the placeholder class of string idsClass by a test document
    ** window class of that name. */
    void UseTestClass(UINT idsClass, const TestDocKind& kind);
    /* The client, professional and activity windows (strings 7, 8, 9) as
    ** test classes, each switching to its own menu. */
    void UseRecordWindows();
    /* Opens a document window of such a class through InitMDICreate. */
    HWND OpenDoc(UINT idsClass, const char* title = "Doc");

    /* The frame's client size. */
    SIZE FrameClient() const;
    /* Resizes the frame so that its client area is cx x cy. */
    void SizeFrameClient(int cx, int cy);

    /* Sends a key press (down, translated, up) to the focused window. */
    void Key(WORD vk, bool bShift = false, bool bAlt = false);
    /* Presses and releases the left button at a point of a window's client
    ** area (twice for a double click). */
    void Click(HWND hwnd, int x, int y, bool bDouble = false);
    /* Sends WM_COMMAND to the frame as a menu does. */
    void Command(UINT id);

};

/* The behaviour of the test class of a window (changeable while it lives). */
TestDocKind* KindOf(HWND hwnd);

/* The document windows a test class opened, in creation order (destroyed
** ones removed). */
extern std::vector<HWND> g_testDocs;
