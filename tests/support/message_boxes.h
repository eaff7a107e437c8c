/*
** Message boxes in tests: recorded instead of shown, with the owner, text,
** caption and flags they were asked with, and answered from a script of
** answers, then by a fallback rule.
*/
#pragma once

#include "platform/wintypes.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

/* One message box that was asked for. */
struct ShownBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags;
};

/* Fallback rules for a box the script has no answer left for. The
** platform's MessageBoxDefaultAnswer (the default button) is another. */
int AnswerOk(UINT flags);               /* IDOK, whatever the buttons */
int AnswerCancel(UINT flags);           /* IDCANCEL */
int AnswerOkWhereOffered(UINT flags);   /* IDOK for OK and OK/Cancel boxes, else IDCANCEL */

struct BoxRecorder {
    std::vector<ShownBox> shown;        /* in the order they were asked for */
    std::deque<int> answers;            /* given in turn */
    int (*fallback)(UINT flags) = AnswerOk;
    std::function<void(const ShownBox&)> onShow;   /* runs before the answer */
    /* More boxes than this fail the test as endless prompting and are
    ** answered IDCANCEL (0: no limit). */
    size_t limit = 0;

    /* The texts of the boxes shown, in order. */
    std::vector<std::string> Texts() const;
};

/* Sends every message box to recorder until StopRecordingBoxes, which puts
** the handler that was installed before back. */
void RecordBoxes(BoxRecorder* recorder);
void StopRecordingBoxes();
