/*
** Message boxes in tests (message_boxes.h).
*/
#include "tests/support/message_boxes.h"

#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace {

// Puts one handler in place of the platform's message boxes, which logs each box in the current
// recorder and then chooses the answer: the limit first, then the script, then the fallback. The
// recorder is borrowed and must live until recording stops or another replaces it.
BoxRecorder* g_recorder = nullptr;
MessageBoxHandler g_previous = nullptr;

int RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags)
{
    BoxRecorder* r = g_recorder;
    if (!r)
        return MessageBoxDefaultAnswer(flags);
    r->shown.push_back(ShownBox{owner, text ? text : "", caption ? caption : "", flags});
    const ShownBox& box = r->shown.back();
    // This runs before the answers are looked at, so the callback can still queue the answer for
    // this very box.
    if (r->onShow)
        r->onShow(box);
    if (r->limit && r->shown.size() > r->limit) {
        ADD_FAILURE() << "endless message boxes: " << box.text;
        return IDCANCEL;
    }
    if (!r->answers.empty()) {
        int answer = r->answers.front();
        r->answers.pop_front();
        return answer;
    }
    return r->fallback ? r->fallback(flags) : MessageBoxDefaultAnswer(flags);
}

} // namespace

int AnswerOk(UINT)
{
    return IDOK;
}

int AnswerCancel(UINT)
{
    return IDCANCEL;
}

int AnswerOkWhereOffered(UINT flags)
{
    UINT type = flags & MB_TYPEMASK;
    return type == MB_OK || type == MB_OKCANCEL ? IDOK : IDCANCEL;
}

std::vector<std::string> BoxRecorder::Texts() const
{
    std::vector<std::string> texts;
    for (const ShownBox& box : shown)
        texts.push_back(box.text);
    return texts;
}

void RecordBoxes(BoxRecorder* recorder)
{
    MessageBoxHandler before = PlatformSetMessageBoxHandler(RecordBox);
    // Only the first call saves the earlier handler. On a later one the handler found is RecordBox
    // itself, and saving it would lose the one to restore.
    if (!g_recorder)
        g_previous = before;
    g_recorder = recorder;
}

void StopRecordingBoxes()
{
    if (!g_recorder)
        return;
    PlatformSetMessageBoxHandler(g_previous);
    g_recorder = nullptr;
    g_previous = nullptr;
}
