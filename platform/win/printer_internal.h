/*
** The printing layer's private side: the record of one printer DC or
** information context, shared by the device code (printer_device.cpp) and
** the job code (printer_job.cpp). Nothing outside platform/win includes it.
**
** Design notes.
**
** (1) Every printer DC and information context is a GDI device DC whose
**     painter is the record's own QPainter. Outside a job that painter is
**     active on a 1x1 image, so drawing on the DC goes nowhere; StartDoc
**     moves it to the job's target (a QPdfWriter or a QPrinter) and EndDoc
**     or an error moves it back. The painter object never changes, so the
**     GDI may keep its pointer for the DC's whole life.
** (2) A PDF job writes into a temporary file beside its target, renamed
**     over the target only by a successful EndDoc: a failed or aborted job
**     leaves no file, and a file of that name stays as it was.
** (3) The record lives exactly as long as its DC: the GDI's close procedure
**     of the device DC ends a job still open and deletes the record.
*/
#pragma once

#include "platform/print.h"

#include <QIODevice>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <memory>
#include <string>

namespace cx::print {

/* The temporary file of a PDF job (note 2). Writes go straight to the
** disk, so a full disk shows at the page that fills it. */
class OutputFile : public QIODevice {
public:
    ~OutputFile() override;
    /* Creates the temporary file for target (a POSIX path). On failure
    ** answers false with the errno in error(). */
    bool create(const std::string& target);
    /* Flushes, closes and renames the file over the target. */
    bool commit();
    /* Closes and removes the temporary file. */
    void discard();
    /* The errno of the first failed write or file operation, 0 if none. */
    int failure() const { return m_errno; }

    bool isSequential() const override { return true; }

protected:
    qint64 writeData(const char* data, qint64 len) override;
    qint64 readData(char*, qint64) override { return -1; }

private:
    std::string m_target, m_temp;
    int m_fd = -1;
    int m_errno = 0;
};

struct Device {
    PRINTERINFO info {};
    bool bPdf = false;
    bool bInfoOnly = false;
    QPageLayout layout;
    int dpi = 300;
    HDC hdc = 0;

    /* Note 1: the painter's place outside jobs. */
    QImage idle { 1, 1, QImage::Format_RGB32 };
    /* The job's target and, for PDF, its file; declared before the painter
    ** so that the painter ends before they go. */
    std::unique_ptr<OutputFile> file;
    std::unique_ptr<QPdfWriter> pdf;
    std::unique_ptr<QPrinter> printer;
    QPainter painter;

    ABORTPROC pfnAbort = nullptr;
    int nJobs = 0;                /* jobs started on this DC */
    std::string outputBase;       /* PDF: the file of the first job; empty until known */
    bool bCancelled = false;      /* PDF: the user cancelled the file question */
    bool bInJob = false;
    bool bNeedNewPage = false;    /* EndPage was called; StartPage opens the next page */

    ~Device();
};

/* The record of a printer DC or information context, or nullptr. */
Device* FindDevice(HDC hdc);

/* Ends an open job and drops its output (the DC goes back to note 1). */
void DropJob(Device& dev);

/* Shows a message of the printing layer. */
void PrinterMessage(const std::string& text);

}  // namespace cx::print
