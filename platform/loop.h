/*
** The message queue and the loop functions, the message-filter hook and
** accelerator tables.
**
** Order in which GetMessage and PeekMessage hand out messages (sent
** messages never wait: SendMessage calls the window procedure at once):
**   1. posted messages, first in first out (PostMessage; WM_CHAR and
**      WM_SYSCHAR from TranslateMessage come before other posted ones);
**   2. input (keys and mouse), in the order it happened;
**   3. WM_QUIT, once PostQuitMessage was called and nothing above waits;
**   4. WM_PAINT for a window whose update region is not empty (parents
**      before children, lower siblings before higher ones);
**   5. WM_TIMER for a timer that is due (one per timer however late).
** So a posted message runs after the handler that posted it has returned,
** and paint and timer messages come last. A message for a window that has
** been destroyed is dropped.
*/
#pragma once

#include "platform/core/message_post.h"
#include "platform/core/wintypes.h"
#include "platform/messages.h"

struct MSG {
    HWND hwnd;                  /* 0 for a message to the program (WM_QUIT, PostMessage(0, ...)) */
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;                 /* milliseconds since the window system started */
    POINT pt;                   /* mouse position in screen coordinates when it was queued */
};

/* Waits for the next message whose window is hwnd (0: any) and whose
** number is in wMsgFilterMin..wMsgFilterMax (both 0: any); WM_QUIT is
** returned whatever the filter. Answers FALSE for WM_QUIT, else TRUE. */
BOOL GetMessage(MSG* pMsg, HWND hwnd, UINT wMsgFilterMin, UINT wMsgFilterMax);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

/* As GetMessage without waiting: TRUE when a message was there, which is
** taken out of the queue with PM_REMOVE and left in it with PM_NOREMOVE.
** A WM_PAINT stays due until the window validates, whatever the flag. */
BOOL PeekMessage(MSG* pMsg, HWND hwnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);

/* Blocks until a message arrives (returns at once when one waits). */
BOOL WaitMessage();

/* Posts WM_CHAR (WM_SYSCHAR) for a WM_KEYDOWN (WM_SYSKEYDOWN) that makes a
** character: the Windows-1252 character typed, Ctrl+letter as 1..26,
** Enter 13, Tab 9, Backspace 8, Escape 27. TRUE when one was posted. */
BOOL TranslateMessage(const MSG* pMsg);
/* Calls the window procedure (or the TIMERPROC of a WM_TIMER) and returns
** its answer; a message for a destroyed window is dropped with 0. */
LRESULT DispatchMessage(const MSG* pMsg);

/* Queues WM_QUIT with the code: GetMessage answers FALSE once the
** messages posted before it are handled. */
void PostQuitMessage(int nExitCode);
/* Posts to the program's queue itself (hwnd 0 in the message). */
BOOL PostAppMessage(HINSTANCE hTask, UINT msg, WPARAM wParam, LPARAM lParam);
/* Kept for the programs that size their queue; any size succeeds. */
BOOL SetMessageQueue(int cMsg);
/* TRUE while the current message was sent rather than posted. */
BOOL InSendMessage();

DWORD GetMessageTime();
DWORD GetMessagePos();                      /* MAKELONG(screen x, screen y) of the last message */
DWORD GetTickCount();                       /* milliseconds since the window system started */

/* The state of a key when the message being handled was queued: bit 15
** (the value is negative) when it is down, bit 0 toggled (Caps Lock).
** VK_SHIFT, VK_CONTROL and VK_MENU name both keys of the pair. */
SHORT GetKeyState(int nVirtKey);
/* The state right now. */
SHORT GetAsyncKeyState(int nVirtKey);

/* ---- Message-filter hook --------------------------------------------------- */

constexpr int WH_MSGFILTER = -1;
typedef LRESULT (*HOOKPROC)(int nCode, WPARAM wParam, LPARAM lParam);

/* Installs pfn at the head of the WH_MSGFILTER chain. Returns the hook it
** displaced (nullptr when it is the first), which the hook calls through
** DefHookProc for codes it does not take and for negative codes. */
HOOKPROC SetWindowsHook(int idHook, HOOKPROC pfn);
/* Removes pfn from the chain; FALSE when it was not installed. */
BOOL UnhookWindowsHook(int idHook, HOOKPROC pfn);
/* Passes a hook call on to the next hook (*ppfnNext; nullptr: none, 0). */
LRESULT DefHookProc(int nCode, WPARAM wParam, LPARAM lParam, HOOKPROC* ppfnNext);
/* Offers a message to the hook chain with a code (MSGF_*): modal loops
** call it for every message before they translate and dispatch it.
** TRUE when a hook took the message. */
BOOL CallMsgFilter(MSG* pMsg, int nCode);

/* ---- Accelerators ---------------------------------------------------------- */

/* Loads an accelerator table of the resource module by name ("A1");
** 0 when there is none. Tables live as long as the program. */
HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpszTableName);
/* For a WM_KEYDOWN or WM_SYSKEYDOWN whose key and modifiers (Shift, Ctrl,
** Alt, exactly) match an entry: sends hwnd WM_COMMAND(cmd, MAKELONG(0, 1))
** and answers TRUE. Disabled windows get nothing (FALSE). */
int TranslateAccelerator(HWND hwnd, HACCEL hAccel, MSG* pMsg);
