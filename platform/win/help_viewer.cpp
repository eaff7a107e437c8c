/*
** The help viewer (platform/help.h): one Qt window with a text browser that
** shows the topics of the help file, a contents page built from the topic
** titles, and Back/Forward through the topics seen.
**
** The viewer is not one of the program's windows, so it is a plain Qt
** widget: it lives beside them and is driven by the same event processing
** that runs them. Its file is read when it opens and again whenever the file
** on the disk changes. Texts of the program reach Qt through SurfaceText,
** the window system's one Windows-1252 conversion.
*/
#include "platform/help.h"
#include "platform/win/help_viewer.h"

#include "platform/core/drives.h"
#include "platform/core/help_file.h"
#include "platform/core/message_box.h"
#include "platform/core/strings.h"
#include "platform/win/window_surface.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Shows topics of a help file in a single window that is created on demand and reused. A request
// passes through Open, which finds the file and rereads it if its path or stamp differs, then
// through HelpWindow's go, which picks the page and keeps the history, and finally Present brings
// the window forward. Clicked links come back through follow to go, so they share that history.
// The functions meet in g_window, which must be set before go or Present is called; Open ensures
// this when it answers true.
std::string LoadText(UINT id)
{
    char buf[512];
    LoadString(0, id, buf, sizeof buf);
    return buf;
}

// Meant for the program's own texts; titles and bodies from the help file are treated as UTF-8 and
// converted separately.
QString LoadQText(UINT id)
{
    return cx::platform::SurfaceText(LoadText(id).c_str());
}

// Needed for plain text placed into a page, where "Print & Copy" would otherwise be read as
// markup. Topic bodies are not passed through here because they are HTML already.
QString Escape(const QString& s)
{
    return s.toHtmlEscaped();
}

/* The look of every page. */
const char kStyle[] =
    "body { font-family: sans-serif; color: #1e2630; }"
    "h1 { font-size: 15pt; color: #1d4f7a; margin-bottom: 6px; }"
    "h2 { font-size: 11.5pt; color: #1d4f7a; margin-top: 14px; margin-bottom: 2px; }"
    "p, li, td { font-size: 10pt; line-height: 135%; }"
    "a { color: #1d5fa0; text-decoration: none; }"
    "kbd { font-family: monospace; background-color: #eef1f4; }"
    "td.key { font-weight: bold; padding-right: 14px; white-space: nowrap; }"
    "p.note { background-color: #fff6da; padding: 6px; }"
    "p.see { color: #4a5560; }";

// Page number 0 stands for the contents page throughout. A window needs setFile before go, as
// topics are looked up in the file it holds.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(const HELPTEXTS& texts) : m_texts(texts)
    {
        setWindowTitle(LoadQText(m_texts.idsCaption));
        // The layout belongs to the window, and the widgets added to it become the window's
        // children, so Qt deletes them with it.
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->setSpacing(6);
        auto* bar = new QHBoxLayout;
        m_contents = new QPushButton("&Contents");
        m_back = new QPushButton("&Back");
        m_forward = new QPushButton("&Forward");
        m_findLabel = new QLabel("F&ind a topic:");
        m_find = new QLineEdit;
        m_findLabel->setBuddy(m_find);
        m_find->setClearButtonEnabled(true);
        for (QPushButton* b : {m_contents, m_back, m_forward}) {
            b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            bar->addWidget(b);
        }
        bar->addStretch(1);
        bar->addWidget(m_findLabel);
        bar->addWidget(m_find, 3);
        layout->addLayout(bar);
        m_browser = new QTextBrowser;
        // With link opening off, the browser reports a click through anchorClicked and does not
        // try to load the target itself.
        m_browser->setOpenLinks(false);
        // A default style sheet affects only HTML set afterwards, so it has to be in place before
        // the first page is shown.
        m_browser->document()->setDefaultStyleSheet(kStyle);
        m_browser->document()->setDocumentMargin(12);
        layout->addWidget(m_browser, 1);
        connect(m_contents, &QPushButton::clicked, this, [this] { go(0, true); });
        connect(m_back, &QPushButton::clicked, this, [this] { step(-1); });
        connect(m_forward, &QPushButton::clicked, this, [this] { step(+1); });
        connect(m_find, &QLineEdit::textChanged, this, [this] {
            // Typing rebuilds the contents list in place, without a history entry and without the
            // earlier note.
            if (m_current == 0)
                showPage(0, QString());
        });
        connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { follow(url); });
        resize(620, 680);
    }

    /* The texts of the latest request. */
    void setTexts(const HELPTEXTS& texts) { m_texts = texts; }

    /* The file was (re)read: keep it and forget the history. */
    void setFile(const std::string& path, HELPFILE file, qint64 stamp)
    {
        // Compared before the members are overwritten. Topic numbers remembered from other
        // contents may no longer exist, so the history starts anew.
        if (path != m_path || stamp != m_stamp) {
            m_history.clear();
            m_at = -1;
        }
        m_path = path;
        m_stamp = stamp;
        m_file = std::move(file);
    }
    const std::string& path() const { return m_path; }
    qint64 stamp() const { return m_stamp; }
    DWORD current() const { return m_current; }

    /* Shows a topic (0: the contents page) and records it in the history. */
    void go(DWORD dwContext, bool bRecord, const QString& note = QString())
    {
        if (dwContext && !HelpFileFind(&m_file, dwContext)) {
            // An unknown topic falls back to the contents page with a message. The history then
            // records 0, not the number that was not found.
            showPage(0, note.isEmpty() ? LoadQText(m_texts.idsNoTopic) : note);
        } else {
            showPage(dwContext, note);
        }
        if (bRecord) {
            // A new visit cuts off the pages ahead: with history 0, 5, 7 at position 1, going to 9
            // leaves 0, 5, 9 at position 2. Showing the page already at the end adds no duplicate.
            m_history.resize(static_cast<size_t>(m_at + 1));
            if (m_history.empty() || m_history.back() != m_current)
                m_history.push_back(m_current);
            m_at = static_cast<int>(m_history.size()) - 1;
        }
        updateButtons();
    }

private:
    void step(int delta)
    {
        int at = m_at + delta;
        if (at < 0 || at >= static_cast<int>(m_history.size()))
            return;
        m_at = at;
        // The position is moved first and the page shown unrecorded; recording it would throw away
        // the forward part of the history.
        go(m_history[static_cast<size_t>(at)], false);
    }

    void follow(const QUrl& url)
    {
        if (url.scheme() == "help") {
            bool ok = false;
            // For a link such as "help:12" the path is "12". A path that is not a number is
            // ignored.
            uint ctx = url.path().toUInt(&ok);
            if (ok)
                go(ctx, true);
            return;
        }
        if (url.scheme().isEmpty() && url.hasFragment())
            m_browser->scrollToAnchor(url.fragment());
        /* Anything else would leave the help file: not followed. */
    }

    void showPage(DWORD dwContext, const QString& note)
    {
        m_current = dwContext;
        QString html;
        if (dwContext) {
            // The lookup is used without a null check: go passes a topic number on only after
            // finding it, and the other caller passes 0. A new caller must keep to that.
            const HELPTOPIC* t = HelpFileFind(&m_file, dwContext);
            html = QString::fromUtf8(t->body.data(), static_cast<int>(t->body.size()));
            setWindowTitle(LoadQText(m_texts.idsCaption) + " - " + QString::fromUtf8(t->title.c_str()));
        } else {
            html = contentsPage(note);
            setWindowTitle(LoadQText(m_texts.idsCaption) + " - Contents");
        }
        m_browser->setHtml(html);
        m_findLabel->setVisible(dwContext == 0);
        // The search box is hidden beside a topic but keeps its text, so returning to the contents
        // page shows the list still filtered.
        m_find->setVisible(dwContext == 0);
    }

    QString contentsPage(const QString& note) const
    {
        // Sorting pointers leaves the file's own topic order untouched; the stable sort keeps that
        // order for equal titles.
        std::vector<const HELPTOPIC*> list;
        for (const HELPTOPIC& t : m_file.topics)
            list.push_back(&t);
        std::stable_sort(list.begin(), list.end(), [](const HELPTOPIC* a, const HELPTOPIC* b) {
            return QString::fromUtf8(a->title.c_str()).compare(QString::fromUtf8(b->title.c_str()),
                                                               Qt::CaseInsensitive) < 0;
        });
        QString filter = m_find->text().trimmed();
        QString html = "<h1>Contents</h1>";
        if (!note.isEmpty())
            html += "<p class=\"note\">" + Escape(note) + "</p>";
        html += "<p>Choose a topic. Press <kbd>F1</kbd> in any window or dialog of Cardinex to open the "
                "topic about it.</p><ul>";
        int shown = 0;
        for (const HELPTOPIC* t : list) {
            QString title = QString::fromUtf8(t->title.c_str());
            if (!filter.isEmpty() && !title.contains(filter, Qt::CaseInsensitive))
                continue;
            // The title is inserted last, so a percent marker inside it is not mistaken for a
            // placeholder.
            html += QString("<li><a href=\"help:%1\">%2</a></li>").arg(t->dwContext).arg(Escape(title));
            shown++;
        }
        html += "</ul>";
        if (shown == 0)
            html += "<p class=\"see\">No topic title contains \"" + Escape(filter) + "\".</p>";
        return html;
    }

    void updateButtons()
    {
        m_back->setEnabled(m_at > 0);
        m_forward->setEnabled(m_at + 1 < static_cast<int>(m_history.size()));
    }

    QPushButton* m_contents;
    QPushButton* m_back;
    QPushButton* m_forward;
    QLabel* m_findLabel;
    QLineEdit* m_find;
    QTextBrowser* m_browser;
    HELPTEXTS m_texts;
    HELPFILE m_file;
    std::string m_path;
    qint64 m_stamp = 0;
    DWORD m_current = 0;
    // Page numbers visited, oldest first; m_at is the index of the page shown, or -1 before the
    // first one.
    std::vector<DWORD> m_history;
    int m_at = -1;
};

// The window deletes itself when closed, and QPointer then becomes null, so the next request
// creates a new one and no dangling pointer remains.
QPointer<HelpWindow> g_window;

/* The POSIX path of the help file: the name as mapped, else, for a relative
** name that is not there, the file of that name beside the program. */
std::string ResolveName(LPCSTR szHelpFile)
{
    char buf[1024];
    std::string path;
    if (PlatformMapDosName(szHelpFile, buf, sizeof buf) == 0)
        path = buf;
    if (!path.empty() && QFileInfo(QString::fromLocal8Bit(path.c_str())).isFile())
        return path;
    // A leading slash or backslash or a drive letter makes the name absolute. Testing the first
    // character avoids reading past an empty string.
    bool bRelative = szHelpFile[0] != '/' && szHelpFile[0] != '\\' &&
                     !(szHelpFile[0] && szHelpFile[1] == ':');
    if (bRelative && PlatformGetProgramDirectory(buf, sizeof buf) > 0) {
        // Only the part after the last separator is looked for beside the program: "docs\help.hlp"
        // becomes "help.hlp".
        const char* base = szHelpFile;
        for (const char* s = szHelpFile; *s; s++)
            if (*s == '/' || *s == '\\')
                base = s + 1;
        std::string beside = std::string(buf) + "/" + base;
        if (QFileInfo(QString::fromLocal8Bit(beside.c_str())).isFile())
            return beside;
    }
    // The result may be empty or name a file that does not exist; Open deals with both.
    return path;
}

void Report(const HELPTEXTS& texts, UINT idText, LPCSTR szHelpFile, int nLine)
{
    // The loaded text serves as the format and is given the file name first and the line number
    // second, so its placeholders must come in that order. Longer results are cut to the buffer.
    char text[1400];
    std::snprintf(text, sizeof text, LoadText(idText).c_str(), szHelpFile, nLine);
    MessageBox(0, text, LoadText(texts.idsCaption).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

/* Makes sure the viewer holds the current contents of the file; shows the
** message and answers false when it cannot. */
bool Open(LPCSTR szHelpFile, const HELPTEXTS& texts)
{
    if (!szHelpFile || !*szHelpFile) {
        Report(texts, texts.idsMissing, "", 0);
        return false;
    }
    std::string path = ResolveName(szHelpFile);
    QFileInfo info(QString::fromLocal8Bit(path.c_str()));
    // Mixing the size into the modification time lets a change in size show even when the time is
    // the same. A file that does not exist has stamp 0, which the test below does not accept as up
    // to date.
    qint64 stamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() ^ (info.size() << 20) : 0;
    if (g_window && g_window->path() == path && g_window->stamp() == stamp && stamp != 0) {
        g_window->setTexts(texts);
        return true;
    }
    // The file is read into a local first, so a failed read leaves an open viewer with the
    // contents it had.
    HELPFILE file;
    int nLine = 0;
    int rc = path.empty() ? HELPFILE_MISSING : HelpFileRead(path.c_str(), &file, &nLine);
    if (rc != HELPFILE_OK) {
        Report(texts, rc == HELPFILE_MISSING ? texts.idsMissing : texts.idsDamaged, szHelpFile, nLine);
        return false;
    }
    if (!g_window) {
        g_window = new HelpWindow(texts);
        g_window->setAttribute(Qt::WA_DeleteOnClose);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            // A new window is placed near the top right of the available screen area, 40 pixels
            // from the edges; an existing one stays where the user put it.
            g_window->move(area.right() - g_window->width() - 40, area.top() + 40);
        }
    }
    g_window->setTexts(texts);
    g_window->setFile(path, std::move(file), stamp);
    return true;
}

void Present()
{
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
}

}  // namespace

BOOL ShowHelpContext(LPCSTR szHelpFile, DWORD dwContext, const HELPTEXTS* pTexts)
{
    // When Open fails it has already shown its message, so the caller need not report again.
    if (!pTexts || !Open(szHelpFile, *pTexts))
        return FALSE;
    g_window->go(dwContext, true);
    Present();
    return TRUE;
}

BOOL ShowHelpIndex(LPCSTR szHelpFile, const HELPTEXTS* pTexts)
{
    return ShowHelpContext(szHelpFile, 0, pTexts);
}

BOOL QuitHelp(LPCSTR szHelpFile)
{
    (void)szHelpFile;
    if (!g_window)
        return FALSE;
    // Deleting the window also clears g_window. The file name is ignored, as there is just one
    // viewer to close.
    delete g_window.data();
    return TRUE;
}

QWidget* HelpViewerWidget()
{
    // Null while no viewer is open. The window still owns itself and may vanish when closed, so
    // the pointer should not be kept.
    return g_window.data();
}

DWORD HelpViewerContext()
{
    // Zero means either the contents page or no open viewer; HelpViewerWidget tells the two apart.
    return g_window ? g_window->current() : 0;
}
