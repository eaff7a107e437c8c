/*
** Benchmarks of the reports:
**   invoice-pdf-1000  an invoice of 1,000 items, each with a time form,
**                     laid out with its detail report and written to the
**                     "PDF file" printer: report pages per second, and the
**                     ratio of its time to writing the same text lines to a
**                     PDF with Qt directly in the same run (goal <= 2);
**   preview-page      drawing an invoice page as the preview shows it, whole
**                     in an area of 1000 x 760 pixels and at actual size,
**                     in milliseconds (goal under 50).
**
** Usage: reports_bench WORKDIR (an empty scratch directory with a short
** name: the databases' path must fit the settings).
*/
#include "bench/reports/reports_reference.h"

#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/print.h"
#include "platform/window.h"
#include "reports/invoice_layout.h"
#include "reports/pages_gdi.h"
#include "resources/app.h"
#include "store/access.h"
#include "store/engine/integrity.h"
#include "store/host.h"
#include "store/selection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Kept global because DataDirectory is a plain callback with no argument to carry it; main sets it
// before the store gets the callback.
std::string g_dir;

void die(const char* what)
{
    std::fprintf(stderr, "reports_bench: %s\n", what);
    std::exit(1);
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values, and 21 values give index 10. The list must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void DataDirectory(LPSTR out, int cch) { std::snprintf(out, static_cast<size_t>(cch), "%s/db", g_dir.c_str()); }

/* A request block of the member layout for an owner name and a record. */
HLOCAL Block(WORD code, const char* owner, LONG address, const void* rec, UINT cb, const char* comment)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, static_cast<UINT>(REQMEMBER_RECORD + cb));
    auto* b = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(b, &code, 2);
    // strncpy adds no terminator to a name of 35 characters or more; the zeroed block provides the
    // bytes after it.
    std::strncpy(reinterpret_cast<char*>(b + REQMEMBER_OWNER), owner, 35);
    std::memcpy(b + REQMEMBER_ADDRESS, &address, 4);
    // The comment travels as a memory block of its own, and the request holds its handle in 16
    // bits. Without a comment the field stays 0, which WriteBlock takes as nothing to free.
    if (comment) {
        HLOCAL hc = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, static_cast<UINT>(std::strlen(comment) + 1));
        std::strcpy(static_cast<char*>(LocalLock(hc)), comment);
        LocalUnlock(hc);
        SHORT s = static_cast<SHORT>(hc);
        std::memcpy(b + REQMEMBER_COMMENT, &s, 2);
    }
    if (rec)
        std::memcpy(b + REQMEMBER_RECORD, rec, cb);
    LocalUnlock(h);
    return h;
}

// Takes over the block from Block and frees it together with its comment. The address is read back
// after the write: callers build the block with address 0 and use the value found here as the new
// record's address.
LONG WriteBlock(HLOCAL h)
{
    if (dbv_Write(h) != DBV_OK)
        die("a record could not be written");
    auto* b = static_cast<BYTE*>(LocalLock(h));
    LONG address;
    SHORT hc;
    std::memcpy(&address, b + REQMEMBER_ADDRESS, 4);
    std::memcpy(&hc, b + REQMEMBER_COMMENT, 2);
    LocalUnlock(h);
    if (hc > 0)
        LocalFree(static_cast<HLOCAL>(hc));
    LocalFree(h);
    return address;
}

// These requests have neither owner nor address, just the code and the record, so nothing is read
// back after the write.
void WritePlain(WORD code, const void* rec, UINT cb)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, static_cast<UINT>(REQPLAIN_RECORD + cb));
    auto* b = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(b, &code, 2);
    std::memcpy(b + REQPLAIN_RECORD, rec, cb);
    LocalUnlock(h);
    if (dbv_Write(h) != DBV_OK)
        die("a settings record could not be written");
    LocalFree(h);
}

// The record to move is named by its address in the block, and its contents stay zero. The owner
// argument is the address of the new parent: an item for MOVE_FORMTOITEM, the invoice for
// MOVE_ITEMTOINVOICE.
void Move(WORD code, LONG address, LONG owner, SHORT op)
{
    HLOCAL h = Block(code, "Benchmark Client", address, nullptr, 221, nullptr);
    if (dbv_MoveRecord(owner, h, op) != DBV_OK)
        die("a record could not be moved");
    LocalFree(h);
}

/* The office: company, client, the invoice and its 1,000 items. */
INVOICE MakeOffice(LONG* plInvoice)
{
    const char* client = "Benchmark Client";
    COMPANYPROFILE co {};
    std::strcpy(co.szCompanyName, "Marlow Accounting Group");
    std::strcpy(co.szAddress1, "12 Quay Street");
    WritePlain(RQ_COMPANYPROFILE, &co, sizeof co);
    CLIENT cl {};
    std::strcpy(cl.szName, client);
    std::strcpy(cl.szContactFirst, "Ada");
    std::strcpy(cl.szAddress1, "400 Elm Avenue");
    WritePlain(RQ_CLIENT, &cl, sizeof cl);
    FOLDER folder {};
    std::strcpy(folder.szName, client);
    WritePlain(RQ_WIPFOLDER, &folder, sizeof folder);
    // The 2,001 member writes and 2,000 moves below go into one group, which dbv_EndBulk commits.
    if (!dbv_BeginBulk(LN_NOTIFYOFF | LN_LISTSOFF))
        die("no bulk group");
    INVOICE inv {};
    std::memcpy(inv.szNumber, "00004711", 8);
    std::memcpy(inv.achInvoiceDate, "20240105", 8);
    std::memcpy(inv.achDueDate, "20240204", 8);
    inv.bAddressPosition = 'L';
    inv.bPrintFlags = INVPRINT_NUMBER | INVPRINT_DUEDATE | INVPRINT_TERMS;
    *plInvoice = WriteBlock(Block(RQ_WIPINVOICE, client, 0, &inv, sizeof inv, "Thank you for your business."));
    for (int i = 0; i < 1000; i++) {
        INVOICEITEM item {};
        item.nSequence = static_cast<SHORT>(i + 1);
        item.lAmount = item.lBillableAmount = 15000 + i;
        item.bKind = 'T';
        char desc[128];
        std::snprintf(desc, sizeof desc, "Consultation %d on the quarterly accounts and the filing", i + 1);
        // The field gets the first 35 characters, while the whole text goes along as the item's
        // comment. Item 1 is stored as "Consultation 1 on the quarterly acc".
        std::snprintf(item.szDescription, sizeof item.szDescription, "%.35s", desc);
        item.bCommentFlags = ITEMCOMMENT_OWN;
        LONG lItem = WriteBlock(Block(RQ_WIPITEM, client, 0, &item, sizeof item, desc));
        TIMEFORM tf {};
        std::strcpy(tf.c.szClient, client);
        std::strcpy(tf.c.szProLastName, "Lee");
        std::strcpy(tf.c.szActivity, "Audit");
        tf.lRate = 15000;
        tf.lBillableHours = 60;
        std::memcpy(tf.achFromDate, "20240102", 8);
        LONG lForm = WriteBlock(Block(RQ_WIPTIMEFORM, client, 0, &tf, sizeof tf,
                                      "Reviewed the ledgers with the client and prepared the notes for the filing."));
        // Both moves need the addresses that the two writes returned, so form and item are written
        // first and linked afterwards.
        Move(RQ_WIPTIMEFORM, lForm, lItem, MOVE_FORMTOITEM);
        Move(RQ_WIPITEM, lItem, *plInvoice, MOVE_ITEMTOINVOICE);
        // The total grows in the copy returned to the caller, after the invoice record was
        // written. It ends at 1,000 * 15,000 + 499,500 = 15,499,500.
        inv.lAmount += item.lAmount;
    }
    if (dbv_EndBulk(1) != DBV_OK)
        die("the office could not be committed");
    return inv;
}

/* The recorded texts of the pages, for the reference. */
struct Extract {
    std::vector<ReferenceText> page;
    // Alignment and width carry over from one record to the next, as in a device context: a text
    // takes the values set last before it, or these defaults.
    bool bRight = false;
    int nWidth = 144;
};
// Called by EnumMetaFile for the records of a page, with the Extract in lParam. Font widths fall
// into two classes, over 100 giving 144 and the rest 86, from which the reference writer picks its
// two font sizes.
int ExtractRecord(const METARECORD* r, int, LPARAM lParam)
{
    auto* e = reinterpret_cast<Extract*>(lParam);
    if (r->rdFunction == META_SELECTFONT && r->font)
        e->nWidth = r->font->lfWidth > 100 ? 144 : 86;
    else if (r->rdFunction == META_SETTEXTALIGN)
        e->bRight = (r->params[0] & TA_RIGHT) != 0;
    else if (r->rdFunction == META_TEXTOUT)
        e->page.push_back({r->params[0], r->params[1], e->bRight, e->nWidth, std::string(r->text, r->cbText)});
    // A nonzero result keeps the enumeration going; 0 would end it at this record.
    return 1;
}

/* Lays the invoice out and prints it to path; the number of pages. */
int InvoiceToPdf(const INVOICEPRINT* p, const std::string& path, std::vector<std::vector<ReferenceText>>* pTexts,
                 double* pdLayout = nullptr)
{
    auto t0 = Clock::now();
    // An information context is enough to measure text and page for the layout; the job itself
    // gets a device context further down. The layout time covers creating and deleting this one.
    HDC hic = CreateIC(PDF_PRINTER_DRIVER, PDF_PRINTER_NAME, path.c_str(), nullptr);
    HGLOBAL hPages = 0;
    int nPages = 0;
    if (!hic || !LayoutInvoice(hic, p, &hPages, &nPages))
        die("the invoice could not be laid out");
    DeleteDC(hic);
    if (pdLayout)
        *pdLayout = seconds(t0, Clock::now());
    HDC hdc = CreateDC(PDF_PRINTER_DRIVER, PDF_PRINTER_NAME, path.c_str(), nullptr);
    DOCINFO di {sizeof(DOCINFO), "Cardinex: Invoice # 00004711", nullptr};
    if (!hdc || StartDoc(hdc, &di) <= 0)
        die("no print job");
    auto* aPages = static_cast<HMETAFILE*>(GlobalLock(hPages));
    for (int i = 0; i < nPages; i++) {
        if (StartPage(hdc) <= 0)
            die("no page");
        // The mapping mode and whatever the page's records select are undone after each page, so
        // that the next one starts from the same state.
        SaveDC(hdc);
        SetPrinterTwipsMapMode(hdc);
        PlayMetaFile(hdc, aPages[i]);
        RestoreDC(hdc, -1);
        if (EndPage(hdc) <= 0)
            die("a page failed");
        // Just the untimed warm-up run asks for the texts, so collecting them adds nothing to the
        // measured runs. A new Extract per page resets alignment and width.
        if (pTexts) {
            Extract e;
            EnumMetaFile(aPages[i], ExtractRecord, reinterpret_cast<LPARAM>(&e));
            pTexts->push_back(e.page);
        }
    }
    GlobalUnlock(hPages);
    if (EndDoc(hdc) <= 0)
        die("the PDF could not be written");
    DeleteDC(hdc);
    DeletePageArray(hPages, nPages);
    return nPages;
}

// Draws into a memory bitmap the size of the preview area, 21 times fitted and 21 times at actual
// size, and prints the median for each. Layout and page measuring happen once, outside the timed
// part.
void PreviewBench(const INVOICEPRINT* p)
{
    HDC hic = CreateIC(PDF_PRINTER_DRIVER, PDF_PRINTER_NAME, (g_dir + "/x.pdf").c_str(), nullptr);
    HGLOBAL hPages = 0;
    int nPages = 0;
    if (!hic || !LayoutInvoice(hic, p, &hPages, &nPages))
        die("the invoice could not be laid out");
    PAGEMEASURE m;
    // The page size comes from the printer's context, so it must be read before that context is
    // deleted.
    MeasurePage(hic, &m);
    DeleteDC(hic);
    auto* aPages = static_cast<HMETAFILE*>(GlobalLock(hPages));
    HDC hdcMem = CreateCompatibleDC(0);
    HBITMAP hbm = CreateBitmap(1000, 760, 1, 32, nullptr);
    HGDIOBJ hOld = SelectObject(hdcMem, hbm);
    RECT rc {0, 0, 1000, 760};
    for (int bActual = 0; bActual < 2; bActual++) {
        std::vector<double> times;
        for (int run = 0; run < 21; run++) {
            // Even runs draw the first page and odd runs the last but one, which needs at least
            // two pages. Run 20 is even, so the ink check below sees the invoice page.
            HMETAFILE hmf = aPages[run % 2 == 0 ? 0 : nPages - 2];   /* an invoice page, a detail page */
            auto t0 = Clock::now();
            DrawPreviewPage(hdcMem, hmf, m.lWidth, m.lHeight, bActual, 0, 0, &rc);
            GetPixel(hdcMem, 500, 380);   /* the drawing has reached the bitmap */
            times.push_back(seconds(t0, Clock::now()) * 1000.0);
        }
        /* A page that was really drawn has black text on it. */
        std::vector<unsigned char> bits(1000 * 760 * 4);
        GetBitmapBits(hbm, static_cast<LONG>(bits.size()), bits.data());
        // Counts pixels whose first three bytes are all under 64, ignoring the fourth. At least
        // 500 of the 760,000 must be that dark, or the times would be those of an empty drawing.
        long nInk = 0;
        for (size_t i = 0; i + 3 < bits.size(); i += 4)
            nInk += bits[i] < 64 && bits[i + 1] < 64 && bits[i + 2] < 64;
        if (nInk < 500)
            die("the preview drew no page");
        std::printf("preview-page %s: %.2f ms\n", bActual ? "actual-size" : "fit", median(times));
    }
    // GDI does not delete a bitmap properly while it is selected into a context, so the old one
    // goes back first.
    SelectObject(hdcMem, hOld);
    DeleteObject(hbm);
    DeleteDC(hdcMem);
    GlobalUnlock(hPages);
    DeletePageArray(hPages, nPages);
}

} // namespace

// The window system, the resources and the printer come first, then the databases, and the host
// callback before the first write in MakeOffice. The invoice made there stays in this function,
// since the print parameters point at it for the rest of the run.
int main(int argc, char** argv)
{
    if (argc < 2)
        die("usage: reports_bench WORKDIR");
    g_dir = argv[1];
    if (!PlatformStartWindowSystem())
        die("no window system");
    CxRegisterAppResources();
    PrinterInstall();
    std::string db = g_dir + "/db";
    std::system(("mkdir -p '" + db + "'").c_str());
    if (EngineCreateDatabases(db.c_str()) != 0)
        die("the databases could not be made");
    STOREHOST host {};
    host.pfnDataBaseDirectory = DataDirectory;
    StoreSetHost(&host);
    LONG lInvoice = 0;
    INVOICE inv = MakeOffice(&lInvoice);
    INVOICEPRINT p {};
    p.pInvoice = &inv;
    p.lAddress = lInvoice;
    p.pszIntroduction = "Thank you for your business.";
    p.pszClient = "Benchmark Client";
    p.lFirstTop = p.lTop = p.lBottom = 100;
    p.bDetail = TRUE;
    std::strcpy(p.szProfessional, "Professional");
    std::strcpy(p.szProject, "Project");
    std::strcpy(p.szActivity, "Activity");

    std::vector<std::vector<ReferenceText>> texts;
    // An untimed first pass: it gives the page count and the texts for the reference, and takes
    // the one-time costs of a first print out of the timed runs.
    int nPages = InvoiceToPdf(&p, g_dir + "/warm.pdf", &texts);
    std::vector<double> ours, raw, layout;
    // Each round times the program's PDF and then the reference, so both meet similar conditions.
    // The first time includes the layout, which is also kept separately.
    for (int run = 0; run < 3; run++) {
        auto t0 = Clock::now();
        double dLayout = 0;
        InvoiceToPdf(&p, g_dir + "/invoice.pdf", nullptr, &dLayout);
        layout.push_back(dLayout);
        auto t1 = Clock::now();
        if (!WriteReferencePdf(g_dir + "/reference.pdf", texts))
            die("the reference PDF could not be written");
        auto t2 = Clock::now();
        ours.push_back(seconds(t0, t1));
        raw.push_back(seconds(t1, t2));
    }
    double dOurs = median(ours), dRaw = median(raw);
    std::printf("invoice-pdf-1000: %.1f pages/s (%d pages in %.3f s)\n", nPages / dOurs, nPages, dOurs);
    std::printf("invoice-pdf-1000 layout: %.3f s of it\n", median(layout));
    std::printf("invoice-pdf-1000 raw: %.1f pages/s (%.3f s)\n", nPages / dRaw, dRaw);
    // Divides the medians of three rounds: 0.9 s against 0.6 s would print 1.50.
    std::printf("invoice-pdf-1000 ratio: %.2f\n", dOurs / dRaw);
    PreviewBench(&p);
    dbv_Close(SLOT_PAID);
    StoreSetHost(nullptr);
    return 0;
}
