/*
** Print jobs on printer DCs (platform/print.h): StartDoc, StartPage,
** EndPage, EndDoc and AbortDoc over a QPdfWriter (the "PDF file" printer)
** or a QPrinter (the print system's printers), the abort procedure, the
** question for the PDF file's name, and the temporary file that becomes the
** PDF only when its job ends well.
*/
#include "platform/win/printer_internal.h"

#include "platform/core/drives.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrinterInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cx::print {

namespace {

// Runs a print job by moving a DC's painter from its idle image to a PDF writer or a printer, and
// back when the job ends. StartDoc opens the target through StartPdf or StartCups, StartPage and
// EndPage step through the pages, and EndDoc completes the output; without an open job these last
// three fail. Errors within a job go through Fail, which has DropJob undo whatever was opened. PDF
// bytes pass through OutputFile, which keeps its errno for OutputError to turn into an SP_ code.
// The two variables here are shared by all DCs.
PRINTERFILEPROC g_pfnFileName = nullptr;
long g_cbOutputLeft = -1;     /* PrinterLimitOutput: bytes still writable, -1 = no limit */

/* The file dialog: a PDF file name chosen by the user. */
BOOL AskFileName(LPCSTR szTitle, LPSTR szFile, int cchFile)
{
    QString caption = QString("Print \"") + QString::fromLocal8Bit(szTitle ? szTitle : "") + "\" to a PDF file";
    QString name = QFileDialog::getSaveFileName(nullptr, caption, QString(), "PDF documents (*.pdf)");
    if (name.isEmpty())
        return FALSE;
    // "report" becomes "report.pdf", while "report.v2" already has an extension and stays.
    if (QFileInfo(name).suffix().isEmpty())
        name += ".pdf";
    std::snprintf(szFile, static_cast<size_t>(cchFile), "%s", name.toLocal8Bit().constData());
    return TRUE;
}

/* The output file of job n of a DC: the base name, with "-n" before the
** extension for every job after the first. */
std::string JobFileName(const std::string& base, int n)
{
    if (n <= 1)
        return base;
    size_t slash = base.find_last_of("/\\");
    size_t dot = base.find_last_of('.');
    std::string suffix = "-" + std::to_string(n);
    // The number goes at the end when there is no extension to put it before. For job 2,
    // "/out/report.pdf" gives "/out/report-2.pdf", "/out.d/report" gives "/out.d/report-2" as its
    // dot belongs to the folder, and "/out/.pdf" gives "/out/.pdf-2". Without a slash, npos + 1
    // wraps to 0, so a leading dot is still recognised.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return base + suffix;
    return base.substr(0, dot) + suffix + base.substr(dot);
}

/* An error of the job: the job is dropped and the code answered. */
int Fail(Device& dev, int code)
{
    DropJob(dev);
    return code;
}

/* The result of output that went wrong. */
int OutputError(const OutputFile& file)
{
    // When the painter failed but no write did, the errno is 0 and the answer SP_ERROR.
    int err = file.failure();
    return err == ENOSPC || err == EDQUOT ? SP_OUTOFDISK : err == ENOMEM ? SP_OUTOFMEMORY : SP_ERROR;
}

/* Opens the PDF target of a job; false when the file cannot be written
** (the user has been told). */
int StartPdf(Device& dev, const char* szTitle, const char* szOutput)
{
    std::string name;
    // A name given with the job comes first and is not remembered. Otherwise the base found once
    // serves the DC's later jobs too.
    if (szOutput && *szOutput) {
        name = JobFileName(szOutput, dev.nJobs);
    } else {
        if (dev.outputBase.empty()) {
            // A cancelled question holds for the rest of the DC's life, so later jobs do not bring
            // the dialog up again.
            if (dev.bCancelled)
                return SpReported(SP_USERABORT);
            // Any port other than the PDF printer's own is itself the output file's name.
            if (strcasecmp(dev.info.szPort, PDF_PRINTER_PORT) != 0) {
                dev.outputBase = dev.info.szPort;
            } else {
                char file[1024];
                if (!(g_pfnFileName ? g_pfnFileName : AskFileName)(szTitle, file, sizeof file)) {
                    dev.bCancelled = true;
                    return SpReported(SP_USERABORT);
                }
                dev.outputBase = file;
            }
        }
        name = JobFileName(dev.outputBase, dev.nJobs);
    }
    char path[1024];
    UINT rc = PlatformMapDosName(name.c_str(), path, sizeof path);
    dev.file = std::make_unique<OutputFile>();
    if (rc != 0 || !dev.file->create(path)) {
        // A name that could not be mapped never reached create(), so it has no errno and is
        // reported as ENOENT.
        int err = rc != 0 ? ENOENT : dev.file->failure();
        dev.file.reset();
        PrinterMessage("Cannot write the PDF file \"" + name + "\": " + std::strerror(err) +
                       ".\nChoose another file name or folder and print again.");
        return SpReported(SP_ERROR);
    }
    dev.pdf = std::make_unique<QPdfWriter>(dev.file.get());
    dev.pdf->setResolution(dev.dpi);
    dev.pdf->setPageLayout(dev.layout);
    dev.pdf->setTitle(QString::fromLocal8Bit(szTitle ? szTitle : ""));
    dev.pdf->setCreator("Cardinex");
    // A painter is active on one device at a time, so it must leave the idle image first.
    // Resolution and layout are set before begin, which opens the first page.
    dev.painter.end();
    if (!dev.painter.begin(dev.pdf.get()))
        return SP_ERROR;
    if (dev.file->failure())
        return OutputError(*dev.file);
    return 1;
}

int StartCups(Device& dev, const char* szTitle)
{
    QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromLocal8Bit(dev.info.szName));
    if (info.isNull())
        return SP_ERROR;
    dev.printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    dev.printer->setFullPage(false);
    dev.printer->setPageLayout(dev.layout);
    // The program draws in the pixels the DC reported when it was made, so the printer has to use
    // the same dpi or the scale would change.
    dev.printer->setResolution(dev.dpi);
    dev.printer->setCopyCount(1);
    dev.printer->setDocName(QString::fromLocal8Bit(szTitle ? szTitle : ""));
    dev.painter.end();
    if (!dev.painter.begin(dev.printer.get()))
        return SP_ERROR;
    return 1;
}

/* Checks the job after a page: output written so far, then the abort
** procedure. */
int CheckJob(Device& dev)
{
    if (dev.file && dev.file->failure())
        return OutputError(*dev.file);
    if (dev.printer && dev.printer->printerState() == QPrinter::Error)
        return SP_ERROR;
    if (dev.printer && dev.printer->printerState() == QPrinter::Aborted)
        return SP_USERABORT;
    // Asked last, when the output is known to be in order. FALSE makes EndPage drop the job.
    if (dev.pfnAbort && !dev.pfnAbort(dev.hdc, 0))
        return SP_APPABORT;
    return 1;
}

}  // namespace

/* ---- The temporary output file ------------------------------------------- */

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::create(const std::string& target)
{
    m_target = target;
    size_t slash = target.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    struct stat st;
    if (base.empty() || (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) {
        m_errno = EISDIR;
        return false;
    }
    /* The target itself must be replaceable: a write-protected file stays. */
    if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) {
        m_errno = EACCES;
        return false;
    }
    // In the target's own folder, so that the rename stays within one file system.
    // "/out/report.pdf" gives "/out/.report.pdf." and six characters filled in by mkstemp.
    std::string templ = dir + "/." + base + ".XXXXXX";
    m_fd = mkstemp(templ.data());
    if (m_fd < 0) {
        m_errno = errno;
        return false;
    }
    /* mkstemp makes the file private; the PDF gets the usual permissions. */
    mode_t mask = umask(0);
    // umask can be read only by setting it, so the old value is put back at once. A mask of 022
    // gives 0666 & ~022 = 0644.
    umask(mask);
    fchmod(m_fd, 0666 & ~mask);
    // Set only once the file exists, because discard removes whatever is named here.
    m_temp = templ;
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return true;
}

qint64 OutputFile::writeData(const char* data, qint64 len)
{
    // After one failure every later write is refused, so the first errno is the one kept.
    if (m_errno || m_fd < 0)
        return -1;
    if (g_cbOutputLeft >= 0) {
        // A block that does not fit is refused whole. With 1000 bytes left, 600 are written; a
        // following 500 exceed the remaining 400 and fail with ENOSPC.
        if (len > g_cbOutputLeft) {
            m_errno = ENOSPC;
            return -1;
        }
        g_cbOutputLeft -= static_cast<long>(len);
    }
    for (qint64 done = 0; done < len;) {
        ssize_t n = ::write(m_fd, data + done, static_cast<size_t>(len - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A short write goes on from where it stopped, but one that writes nothing counts as an
        // error, or the loop might not end.
        if (n <= 0) {
            m_errno = n < 0 ? errno : EIO;
            return -1;
        }
        done += n;
    }
    return len;
}

bool OutputFile::commit()
{
    if (m_temp.empty() || m_errno)
        return false;
    // The data is forced to disk before the rename, so the target is not replaced by a file whose
    // contents are still only in memory.
    if (fsync(m_fd) != 0 || ::close(m_fd) != 0) {
        m_errno = errno;
        m_fd = -1;
        return false;
    }
    m_fd = -1;
    QIODevice::close();
    if (rename(m_temp.c_str(), m_target.c_str()) != 0) {
        m_errno = errno;
        return false;
    }
    // With no name left, the discard in the destructor has nothing to remove.
    m_temp.clear();
    return true;
}

// May be called more than once: each step is skipped when its descriptor or name is already gone.
void OutputFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (isOpen())
        QIODevice::close();
    if (!m_temp.empty())
        unlink(m_temp.c_str());
    m_temp.clear();
}

/* ---- Jobs ----------------------------------------------------------------- */

void DropJob(Device& dev)
{
    if (!dev.bInJob)
        return;
    dev.bInJob = false;
    // Aborted while the painter is still active, since ending the painter would complete the print
    // job.
    if (dev.printer)
        dev.printer->abort();
    if (dev.painter.isActive())
        dev.painter.end();
    // The writer works on the file, so the painter ends first, then the writer goes, then the
    // file.
    dev.pdf.reset();
    if (dev.file)
        dev.file->discard();
    dev.file.reset();
    dev.printer.reset();
    dev.painter.begin(&dev.idle);
}

}  // namespace cx::print

using namespace cx::print;

void PrinterSetFileNameProc(PRINTERFILEPROC pfn)
{
    g_pfnFileName = pfn;
}

void PrinterLimitOutput(long cbMax)
{
    // The count runs down across jobs and DCs and is not renewed by StartDoc; a negative value
    // lifts the limit.
    g_cbOutputLeft = cbMax;
}

int SetAbortProc(HDC hdc, ABORTPROC pfn)
{
    Device* dev = FindDevice(hdc);
    if (!dev || dev->bInfoOnly)
        return SP_ERROR;
    // Stays in force for later jobs on this DC. Null means that CheckJob asks nobody.
    dev->pfnAbort = pfn;
    return 1;
}

int StartDoc(HDC hdc, const DOCINFO* pdi)
{
    Device* dev = FindDevice(hdc);
    if (!dev || dev->bInfoOnly || dev->bInJob)
        return SP_ERROR;
    const char* szTitle = pdi ? pdi->lpszDocName : nullptr;
    // lpszOutput is read only when cbSize covers the whole structure, as a caller with a shorter
    // one does not have the field.
    const char* szOutput = pdi && pdi->cbSize >= static_cast<int>(sizeof(DOCINFO)) ? pdi->lpszOutput : nullptr;
    dev->nJobs++;
    // Set before the target is opened, because DropJob does nothing outside a job and Fail must be
    // able to clean up a half-opened one.
    dev->bInJob = true;
    dev->bNeedNewPage = false;
    int rc = dev->bPdf ? StartPdf(*dev, szTitle, szOutput) : StartCups(*dev, szTitle);
    if (rc < 0)
        return Fail(*dev, rc);
    return dev->nJobs;
}

int StartPage(HDC hdc)
{
    Device* dev = FindDevice(hdc);
    if (!dev || !dev->bInJob)
        return SP_ERROR;
    // The first page is already open after StartDoc, so a new one is needed only after EndPage.
    // Three pages take two newPage calls, and no blank page follows the last.
    if (dev->bNeedNewPage) {
        dev->bNeedNewPage = false;
        bool ok = dev->pdf ? dev->pdf->newPage() : dev->printer->newPage();
        if (!ok)
            return Fail(*dev, dev->file && dev->file->failure() ? OutputError(*dev->file) : SP_ERROR);
    }
    return 1;
}

int EndPage(HDC hdc)
{
    Device* dev = FindDevice(hdc);
    if (!dev || !dev->bInJob)
        return SP_ERROR;
    dev->bNeedNewPage = true;
    int rc = CheckJob(*dev);
    return rc < 0 ? Fail(*dev, rc) : 1;
}

int EndDoc(HDC hdc)
{
    Device* dev = FindDevice(hdc);
    if (!dev || !dev->bInJob)
        return SP_ERROR;
    // Ending the painter and then deleting the writer puts out the rest of the PDF, so both come
    // before commit. bInJob stays set until all has worked, so that Fail can still drop the job.
    bool ended = dev->painter.end();
    if (dev->file) {
        dev->pdf.reset();
        if (!ended || !dev->file->commit())
            return Fail(*dev, OutputError(*dev->file));
    } else if (!ended || dev->printer->printerState() == QPrinter::Error) {
        return Fail(*dev, SP_ERROR);
    }
    dev->bInJob = false;
    dev->file.reset();
    dev->printer.reset();
    dev->painter.begin(&dev->idle);
    return dev->nJobs;
}

int AbortDoc(HDC hdc)
{
    Device* dev = FindDevice(hdc);
    if (!dev || !dev->bInJob)
        return SP_ERROR;
    DropJob(*dev);
    return 1;
}
