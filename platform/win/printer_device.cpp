/*
** Printers and their devices (platform/print.h): the list of printers from
** the print system plus "PDF file", the default printer, the page set-up
** kept per printer, the GDI device provider that makes printer DCs and
** information contexts, and the query escapes.
*/
#include "platform/win/printer_internal.h"

#include "platform/core/message_box.h"
#include "platform/core/profile.h"
#include "platform/gdi.h"
#include "platform/win/gdi_device.h"

#include <QPageSetupDialog>
#include <QPrinterInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <strings.h>
#include <vector>

namespace cx::print {

namespace {

// Turns a printer named by device, driver and port into a DC the GDI can draw on, and keeps page
// set-ups and the default printer as profile strings. PrinterInstall hands Provide to the GDI;
// Provide reads the page with PrinterGetPage, builds a Device from it and files it here under its
// HDC, where FindDevice looks it up for Escape and the job calls. The map owns the records, so
// CloseDevice ends one by erasing its entry. A page is a PRINTERPAGE in twips outside and a
// QPageLayout inside, with LayoutOf and PageOf converting between them.
std::map<HDC, std::unique_ptr<Device>> g_devices;
PRINTERPAGEPROC g_pfnPageSetup = nullptr;

constexpr int kPdfDpi = 300;
constexpr int kPdfMarginTwips = 360;   /* a quarter inch, as most office printers need */

// Cuts text that is too long and still ends it with a zero, so the fixed fields of PRINTERINFO and
// PRINTERPAGE cannot overrun.
void Copy(char* dst, size_t cb, const std::string& src)
{
    std::snprintf(dst, cb, "%s", src.c_str());
}

// Name and driver must both match, whatever their case. A null in either answers false, so callers
// need not test for it first.
bool IsPdf(LPCSTR szDevice, LPCSTR szDriver)
{
    return szDevice && szDriver && strcasecmp(szDevice, PDF_PRINTER_NAME) == 0 &&
           strcasecmp(szDriver, PDF_PRINTER_DRIVER) == 0;
}

std::string PortOf(const QPrinterInfo& p)
{
    std::string location = p.location().trimmed().toStdString();
    return location.empty() ? std::string(CUPS_PRINTER_DRIVER) : location;
}

/* The print system's printer of that name, or a null one. */
QPrinterInfo CupsPrinter(LPCSTR szDevice, LPCSTR szDriver)
{
    // Nulls end here as a null printer, which makes PrinterGetPage, and with it Provide, fail
    // before the name is used.
    if (!szDevice || !szDriver || strcasecmp(szDriver, CUPS_PRINTER_DRIVER) != 0)
        return QPrinterInfo();
    return QPrinterInfo::printerInfo(QString::fromLocal8Bit(szDevice));
}

std::string PageSection(LPCSTR szDevice, LPCSTR szPort)
{
    // The driver is not part of the section name but the port is, so one device on two ports has
    // two set-ups.
    return std::string(szDevice) + "," + (szPort ? szPort : "");
}

QPageSize PageSizeOfKey(const char* szKey)
{
    // Tries Qt's page size ids in turn. A key that matches none gives a null QPageSize, which
    // callers detect with isValid().
    for (int id = 0; id <= QPageSize::LastPageSize; id++) {
        QPageSize size(static_cast<QPageSize::PageSizeId>(id));
        if (size.isValid() && size.key().compare(QString::fromLatin1(szKey), Qt::CaseInsensitive) == 0)
            return size;
    }
    return QPageSize();
}

QPageLayout LayoutOf(const PRINTERPAGE& page)
{
    QPageSize size = PageSizeOfKey(page.szPaper);
    if (!size.isValid())
        size = QPageSize(QPageSize::Letter);
    // Twips are twentieths of a point: 360 becomes 18 points, a quarter inch.
    QMarginsF margins(page.nLeft / 20.0, page.nTop / 20.0, page.nRight / 20.0, page.nBottom / 20.0);
    QPageLayout layout(size, page.bLandscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Point);
    // In this mode the margins are taken off the paint rectangle, from which Provide gets the size
    // of the DC's drawing area.
    layout.setMode(QPageLayout::StandardMode);
    layout.setMargins(margins);
    return layout;
}

void PageOf(const QPageLayout& layout, PRINTERPAGE* pPage)
{
    std::memset(pPage, 0, sizeof *pPage);
    Copy(pPage->szPaper, sizeof pPage->szPaper, layout.pageSize().key().toStdString());
    pPage->bLandscape = layout.orientation() == QPageLayout::Landscape;
    // Asked for in points whatever unit the layout uses, so that 18 points come back as 360 twips.
    QMarginsF m = layout.margins(QPageLayout::Point);
    pPage->nLeft = qRound(m.left() * 20);
    pPage->nTop = qRound(m.top() * 20);
    pPage->nRight = qRound(m.right() * 20);
    pPage->nBottom = qRound(m.bottom() * 20);
}

/* A printer configured for a CUPS queue (resolution, page). */
std::unique_ptr<QPrinter> MakeCupsPrinter(const QPrinterInfo& info, const QPageLayout& layout)
{
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setFullPage(false);
    printer->setPageLayout(layout);
    return printer;
}

// Erasing the entry runs ~Device, which drops a job still open before the painter and its targets
// are destroyed.
void CloseDevice(HDC hdc, void*)
{
    g_devices.erase(hdc);
}

// The record enters g_devices only when everything has worked; until then the unique_ptr destroys
// it on each early return, so a failed call leaves no entry behind.
HDC Provide(LPCSTR szDriver, LPCSTR szDevice, LPCSTR szPort, BOOL bInfoOnly)
{
    auto dev = std::make_unique<Device>();
    PRINTERPAGE page;
    // This also turns away a null device or driver, so the copies below get real strings.
    if (!PrinterGetPage(szDevice, szDriver, szPort, &page))
        return 0;
    dev->bPdf = IsPdf(szDevice, szDriver);
    dev->bInfoOnly = bInfoOnly;
    dev->layout = LayoutOf(page);
    Copy(dev->info.szName, sizeof dev->info.szName, szDevice);
    Copy(dev->info.szDriver, sizeof dev->info.szDriver, szDriver);
    // A missing port becomes the PDF printer's port. For a PDF job StartPdf compares this field to
    // decide whether to ask for a file name.
    Copy(dev->info.szPort, sizeof dev->info.szPort, szPort && *szPort ? szPort : PDF_PRINTER_PORT);
    if (dev->bPdf) {
        dev->dpi = kPdfDpi;
    } else {
        QPrinterInfo info = CupsPrinter(szDevice, szDriver);
        if (info.isNull())
            return 0;
        dev->dpi = MakeCupsPrinter(info, dev->layout)->resolution();
        if (dev->dpi <= 0)
            dev->dpi = kPdfDpi;
    }
    // The page less its margins, in device pixels. Letter with quarter-inch margins at 300 dpi is
    // 2550 - 2 * 75 = 2400 wide and 3300 - 2 * 75 = 3150 high.
    QRect area = dev->layout.paintRectPixels(dev->dpi);
    GdiDeviceInfo gi { dev->dpi, dev->dpi, area.width(), area.height(), 24, DT_RASPRINTER };
    if (area.width() <= 0 || area.height() <= 0 || !dev->painter.begin(&dev->idle))
        return 0;
    HDC hdc = GdiCreateDeviceDC(&dev->painter, &gi, CloseDevice, nullptr);
    if (!hdc)
        return 0;
    dev->hdc = hdc;
    g_devices[hdc] = std::move(dev);
    return hdc;
}

}  // namespace

Device* FindDevice(HDC hdc)
{
    auto it = g_devices.find(hdc);
    return it == g_devices.end() ? nullptr : it->second.get();
}

Device::~Device()
{
    DropJob(*this);
    // DropJob leaves the painter active on the idle image, so it is ended here, while that image
    // still exists.
    if (painter.isActive())
        painter.end();
}

void PrinterMessage(const std::string& text)
{
    MessageBox(0, text.c_str(), "Printing", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace cx::print

using namespace cx::print;

// Answers the number of printers found, not the number copied, so a caller can pass nMax 0 to
// learn the size. With three queues listed and nMax 2, two entries are filled and the result is 4.
int PrinterEnum(PRINTERINFO* aInfo, int nMax)
{
    std::vector<PRINTERINFO> list;
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters()) {
        PRINTERINFO pi {};
        Copy(pi.szName, sizeof pi.szName, p.printerName().toStdString());
        Copy(pi.szDriver, sizeof pi.szDriver, CUPS_PRINTER_DRIVER);
        Copy(pi.szPort, sizeof pi.szPort, PortOf(p));
        // A queue whose location is "none" is not offered, and one named like the PDF printer
        // gives way to the built-in entry below.
        if (strcasecmp(pi.szPort, "none") != 0 && strcasecmp(pi.szName, PDF_PRINTER_NAME) != 0)
            list.push_back(pi);
    }
    std::sort(list.begin(), list.end(),
              [](const PRINTERINFO& a, const PRINTERINFO& b) { return strcasecmp(a.szName, b.szName) < 0; });
    PRINTERINFO pdf {};
    Copy(pdf.szName, sizeof pdf.szName, PDF_PRINTER_NAME);
    Copy(pdf.szDriver, sizeof pdf.szDriver, PDF_PRINTER_DRIVER);
    Copy(pdf.szPort, sizeof pdf.szPort, PDF_PRINTER_PORT);
    // Added after the sort, so it comes last whatever its name, and the list is never empty.
    list.push_back(pdf);
    for (int i = 0; i < nMax && i < static_cast<int>(list.size()); i++)
        aInfo[i] = list[static_cast<size_t>(i)];
    return static_cast<int>(list.size());
}

int PrinterGetDefaultDevice(LPSTR szBuf, int cchBuf)
{
    char entry[512];
    if (cchBuf <= 0)
        return 0;
    // The profile's own setting wins, then the print system's default, then the PDF printer. The
    // entry has the form device,driver,port.
    if (GetProfileString("windows", "device", "", entry, sizeof entry) == 0) {
        QPrinterInfo def = QPrinterInfo::defaultPrinter();
        if (!def.isNull())
            std::snprintf(entry, sizeof entry, "%s,%s,%s", def.printerName().toLocal8Bit().constData(),
                          CUPS_PRINTER_DRIVER, PortOf(def).c_str());
        else
            std::snprintf(entry, sizeof entry, "%s,%s,%s", PDF_PRINTER_NAME, PDF_PRINTER_DRIVER, PDF_PRINTER_PORT);
    }
    std::snprintf(szBuf, static_cast<size_t>(cchBuf), "%s", entry);
    // Counts what fitted: an entry of 30 characters in a buffer of 10 is cut to 9, and 9 is the
    // answer.
    return static_cast<int>(std::strlen(szBuf));
}

BOOL PrinterSetDefault(const PRINTERINFO* pInfo)
{
    char entry[512];
    // Each part of the device,driver,port entry must be there. Whether such a printer exists is
    // not checked.
    if (!pInfo || !pInfo->szName[0] || !pInfo->szDriver[0] || !pInfo->szPort[0])
        return FALSE;
    std::snprintf(entry, sizeof entry, "%s,%s,%s", pInfo->szName, pInfo->szDriver, pInfo->szPort);
    return WriteProfileString("windows", "device", entry);
}

BOOL PrinterGetPage(LPCSTR szDevice, LPCSTR szDriver, LPCSTR szPort, PRINTERPAGE* pPage)
{
    QPageLayout layout;
    if (IsPdf(szDevice, szDriver)) {
        layout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                             QMarginsF(kPdfMarginTwips / 20.0, kPdfMarginTwips / 20.0, kPdfMarginTwips / 20.0,
                                       kPdfMarginTwips / 20.0),
                             QPageLayout::Point);
    } else {
        QPrinterInfo info = CupsPrinter(szDevice, szDriver);
        if (info.isNull())
            return FALSE;
        // Zero margins are asked for and the layout is read back from the printer, so the default
        // page is the one the printer settled on.
        layout = MakeCupsPrinter(info, QPageLayout(info.defaultPageSize(), QPageLayout::Portrait, QMarginsF()))
                     ->pageLayout();
    }
    PageOf(layout, pPage);
    /* The stored set-up, where there is a whole one. */
    std::string section = PageSection(szDevice, szPort);
    char paper[32], orientation[16], margins[64];
    GetProfileString(section.c_str(), "Paper", "", paper, sizeof paper);
    GetProfileString(section.c_str(), "Orientation", "", orientation, sizeof orientation);
    GetProfileString(section.c_str(), "Margins", "", margins, sizeof margins);
    int l, t, r, b;
    char extra;
    // The final %c catches anything after the fourth number: "360,360,360,360" converts four items
    // and is taken, "360,360,360,360x" converts five and is ignored. A short list or a negative
    // margin is ignored too.
    if (PageSizeOfKey(paper).isValid() && std::sscanf(margins, "%d,%d,%d,%d%c", &l, &t, &r, &b, &extra) == 4 &&
        l >= 0 && t >= 0 && r >= 0 && b >= 0) {
        PRINTERPAGE stored {};
        Copy(stored.szPaper, sizeof stored.szPaper, paper);
        stored.bLandscape = strcasecmp(orientation, "Landscape") == 0;
        stored.nLeft = l;
        stored.nTop = t;
        stored.nRight = r;
        stored.nBottom = b;
        // Margins can each fit the page and together leave nothing to print on. On Letter, 612
        // points wide, 8000 twips left and right are 400 points each; 612 - 800 is negative, so
        // the default page stays.
        QPageLayout check = LayoutOf(stored);
        if (check.paintRect(QPageLayout::Point).width() > 0 && check.paintRect(QPageLayout::Point).height() > 0)
            *pPage = stored;
    }
    return TRUE;
}

BOOL PrinterSetPage(LPCSTR szDevice, LPCSTR szDriver, LPCSTR szPort, const PRINTERPAGE* pPage)
{
    if (!szDevice || !pPage || !PageSizeOfKey(pPage->szPaper).isValid())
        return FALSE;
    if (!IsPdf(szDevice, szDriver) && CupsPrinter(szDevice, szDriver).isNull())
        return FALSE;
    char margins[64];
    std::snprintf(margins, sizeof margins, "%d,%d,%d,%d", pPage->nLeft, pPage->nTop, pPage->nRight, pPage->nBottom);
    std::string section = PageSection(szDevice, szPort);
    // The writes stop at the first that fails, and the answer is TRUE only when all three keys,
    // the ones PrinterGetPage reads, are written.
    return WriteProfileString(section.c_str(), "Paper", pPage->szPaper) &&
           WriteProfileString(section.c_str(), "Orientation", pPage->bLandscape ? "Landscape" : "Portrait") &&
           WriteProfileString(section.c_str(), "Margins", margins);
}

void PrinterSetPageSetupProc(PRINTERPAGEPROC pfn)
{
    // Null brings back the Qt dialog in PrinterPageSetup.
    g_pfnPageSetup = pfn;
}

BOOL PrinterPageSetup(HWND, LPCSTR szDevice, LPCSTR szDriver, LPCSTR szPort)
{
    PRINTERPAGE page;
    if (!PrinterGetPage(szDevice, szDriver, szPort, &page))
        return FALSE;
    PRINTERINFO info {};
    Copy(info.szName, sizeof info.szName, szDevice);
    Copy(info.szDriver, sizeof info.szDriver, szDriver);
    Copy(info.szPort, sizeof info.szPort, szPort ? szPort : "");
    if (g_pfnPageSetup) {
        // The procedure edits the page in place. FALSE from it leaves the stored set-up alone,
        // just as a cancelled dialog does below.
        if (!g_pfnPageSetup(&info, &page))
            return FALSE;
    } else {
        std::unique_ptr<QPrinter> printer;
        if (IsPdf(szDevice, szDriver)) {
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setPageLayout(LayoutOf(page));
        } else {
            printer = MakeCupsPrinter(CupsPrinter(szDevice, szDriver), LayoutOf(page));
        }
        QPageSetupDialog dlg(printer.get());
        dlg.setWindowTitle(QString("Page Setup - ") + QString::fromLocal8Bit(szDevice));
        if (dlg.exec() != QDialog::Accepted)
            return FALSE;
        // The dialog puts its choices into the printer, so the new page is read from there.
        PageOf(printer->pageLayout(), &page);
    }
    return PrinterSetPage(szDevice, szDriver, szPort, &page);
}

void PrinterInstall()
{
    // Provide is reached only through this registration, so it has to come before the first
    // printer DC is created.
    GdiSetDeviceProvider(Provide);
}

int Escape(HDC hdc, int nEscape, int cbInput, LPCSTR lpInData, void* lpOutData)
{
    // Only DCs made by Provide have a record; others get 0, the same answer as an unsupported
    // escape.
    Device* dev = FindDevice(hdc);
    if (!dev)
        return 0;
    switch (nEscape) {
    case QUERYESCSUPPORT: {
        int n = 0;
        if (!lpInData || cbInput < static_cast<int>(sizeof n))
            return 0;
        // Copied rather than cast, since a char pointer need not be aligned for an int.
        std::memcpy(&n, lpInData, sizeof n);
        return n == QUERYESCSUPPORT || n == GETPHYSPAGESIZE || n == GETPRINTINGOFFSET ? 1 : 0;
    }
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET: {
        if (!lpOutData)
            return 0;
        POINT* pt = static_cast<POINT*>(lpOutData);
        if (nEscape == GETPHYSPAGESIZE) {
            // Both queries answer in pixels at the DC's dpi. Letter at 300 dpi is 2550 by 3300,
            // and quarter-inch margins put the printing offset at 75, 75.
            QRect full = dev->layout.fullRectPixels(dev->dpi);
            pt->x = full.width();
            pt->y = full.height();
        } else {
            QRect area = dev->layout.paintRectPixels(dev->dpi);
            pt->x = area.left();
            pt->y = area.top();
        }
        return 1;
    }
    default:
        return 0;
    }
}
