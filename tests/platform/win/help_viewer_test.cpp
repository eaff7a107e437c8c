/*
** The help viewer: it opens at a context, offers the contents for a context
** without a topic, follows links and goes back, and answers a missing or
** damaged help file with a message instead of a window.
*/
#include "platform/help.h"
#include "platform/win/help_viewer.h"

#include "platform/drives.h"
#include "platform/message_box.h"
#include "resources/app.h"
#include "resources/ids/app.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <QTextBrowser>

#include <string>
#include <vector>

namespace {

/* The program's texts for the viewer (its string table). */
constexpr HELPTEXTS kTexts = {IDS_HELPCAPTION, IDS_HELPMISSING, IDS_HELPDAMAGED, IDS_HELPNOTOPIC};

// Registered once for the suite and shared by its tests, which read the messages back from it in
// the order shown.
BoxRecorder g_boxes;

// Prepares the application, resources and file paths once for the suite. Each test then starts
// with no recorded messages, and closes the viewer when it ends, so neither a window nor its
// history reaches the next one.
class HelpViewer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Qt needs its application object before any widget is made, so this comes ahead of
        // everything that can open the viewer.
        StartOffscreenQt();
        CxRegisterAppResources();
        RecordBoxes(&g_boxes);
        char dir[1024];
        PlatformGetProgramDirectory(dir, sizeof dir);
        s_file = std::string(dir) + "/cardinex.hlp";
        s_tmp = scratch::root();
    }
    void SetUp() override { g_boxes.shown.clear(); }
    void TearDown() override { QuitHelp(s_file.c_str()); }

    // Looks inside the current viewer window, so a test calls this only after a request has opened
    // one.
    static QTextBrowser* Browser() { return HelpViewerWidget()->findChild<QTextBrowser*>(); }
    static QPushButton* Button(const char* text)
    {
        // The comparison is with the raw label, including the "&" that marks the mnemonic: "&Back"
        // matches, "Back" does not.
        for (QPushButton* b : HelpViewerWidget()->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    static std::string s_file;
    static std::string s_tmp;
};
std::string HelpViewer::s_file;
std::string HelpViewer::s_tmp;

TEST_F(HelpViewer, OpensAtTheTopicOfAContext)
{
    ASSERT_TRUE(ShowHelpContext(s_file.c_str(), 11, &kTexts));
    ASSERT_NE(HelpViewerWidget(), nullptr);
    EXPECT_TRUE(HelpViewerWidget()->isVisible());
    EXPECT_EQ(HelpViewerContext(), 11u);
    EXPECT_TRUE(HelpViewerWidget()->windowTitle().startsWith("Cardinex Help - "));
    EXPECT_TRUE(HelpViewerWidget()->windowTitle().endsWith("Security"));
    EXPECT_TRUE(Browser()->toPlainText().contains("System security"));
    /* A second request turns the same window to the new topic. */
    QWidget* w = HelpViewerWidget();
    ASSERT_TRUE(ShowHelpContext(s_file.c_str(), 1, &kTexts));
    EXPECT_EQ(HelpViewerWidget(), w);
    EXPECT_EQ(HelpViewerContext(), 1u);
    EXPECT_TRUE(g_boxes.shown.empty());
}

TEST_F(HelpViewer, AContextWithoutATopicShowsTheContentsWithANote)
{
    // An unknown context still counts as success: the viewer opens on the contents and reports
    // context 0 instead of 777.
    ASSERT_TRUE(ShowHelpContext(s_file.c_str(), 777, &kTexts));
    EXPECT_EQ(HelpViewerContext(), 0u);
    QString text = Browser()->toPlainText();
    EXPECT_TRUE(text.contains("There is no help topic for this place yet"));
    EXPECT_TRUE(text.contains("Getting started"));
    EXPECT_TRUE(text.contains("Printer setup"));
}

TEST_F(HelpViewer, FollowsLinksAndGoesBackAndForward)
{
    ASSERT_TRUE(ShowHelpIndex(s_file.c_str(), &kTexts));
    EXPECT_FALSE(Button("&Back")->isEnabled());
    // Emitting the browser's signal takes the place of a mouse click on a link; the number after
    // "help:" is the context.
    emit Browser()->anchorClicked(QUrl("help:5"));
    EXPECT_EQ(HelpViewerContext(), 5u);
    emit Browser()->anchorClicked(QUrl("help:3"));
    EXPECT_EQ(HelpViewerContext(), 3u);
    emit Browser()->anchorClicked(QUrl("https://example.com/"));   /* not followed */
    EXPECT_EQ(HelpViewerContext(), 3u);
    // The pages visited are 0, 5 and 3, so two steps back lead to 5 and then to 0, where Back has
    // nothing left.
    Button("&Back")->click();
    EXPECT_EQ(HelpViewerContext(), 5u);
    Button("&Back")->click();
    EXPECT_EQ(HelpViewerContext(), 0u);
    EXPECT_FALSE(Button("&Back")->isEnabled());
    Button("&Forward")->click();
    EXPECT_EQ(HelpViewerContext(), 5u);
    // Going to the contents from 5 is a new visit, not a step in the history, so it drops the page
    // 3 that still lay ahead.
    Button("&Contents")->click();
    EXPECT_EQ(HelpViewerContext(), 0u);
    EXPECT_FALSE(Button("&Forward")->isEnabled());
}

TEST_F(HelpViewer, MissingAndDamagedFilesGiveAMessageAndNoWindow)
{
    std::string damaged = s_tmp + "/cardinex.hlp";
    {
        // Half of the real file is written to the scratch directory, leaving the original whole
        // for the other tests. The inner block closes both files at its end, so the data is on
        // disk before the viewer reads it.
        QFile in(QString::fromStdString(s_file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray all = in.readAll();
        QFile out(QString::fromStdString(damaged));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(all.left(all.size() / 2));   /* cut in the middle, as a failed copy leaves it */
    }
    EXPECT_FALSE(ShowHelpContext(damaged.c_str(), 1, &kTexts));
    // An assertion that stops the test, because the next lines index the first message.
    ASSERT_EQ(g_boxes.shown.size(), 1u);
    EXPECT_NE(g_boxes.shown[0].text.find("is damaged"), std::string::npos) << g_boxes.shown[0].text;
    EXPECT_NE(g_boxes.shown[0].text.find(damaged), std::string::npos) << g_boxes.shown[0].text;
    EXPECT_EQ(HelpViewerWidget(), nullptr);

    EXPECT_FALSE(ShowHelpContext("C:\\NOWHERE\\CARDINEX.HLP", 1, &kTexts));
    // The recorder is cleared only between tests, so the second failure adds to the first and its
    // message is at index 1.
    ASSERT_EQ(g_boxes.shown.size(), 2u);
    EXPECT_NE(g_boxes.shown[1].text.find("cannot be found"), std::string::npos) << g_boxes.shown[1].text;
    EXPECT_EQ(HelpViewerWidget(), nullptr);
}

TEST_F(HelpViewer, ARelativeNameFindsTheFileBesideTheProgram)
{
    ASSERT_TRUE(ShowHelpContext("./cardinex.hlp", 2, &kTexts));
    // Context 2 and not 0 shows that the topic itself was found, not the contents offered in its
    // place.
    EXPECT_EQ(HelpViewerContext(), 2u);
}

TEST_F(HelpViewer, ScreenshotOfTheHelpWindow)
{
    ASSERT_TRUE(ShowHelpContext(s_file.c_str(), 3, &kTexts));
    QWidget* w = HelpViewerWidget();
    // Lets pending layout and paint events run, so that the picture shows the finished window.
    QApplication::processEvents();
    QImage shot = w->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString(s_tmp + "/help-window.png")));
    ASSERT_TRUE(ShowHelpIndex(s_file.c_str(), &kTexts));
    QApplication::processEvents();
    // The second request reuses the window, so w still points to it. The pictures are only checked
    // for being saved, not compared with a reference.
    EXPECT_TRUE(w->grab().toImage().save(QString::fromStdString(s_tmp + "/help-contents.png")));
}

}  // namespace
