/*
** cardinex-db generate (generate.h).
**
** The office is planned client by client from a random stream of the
** client's own, then written through the access layer the way the program's
** windows write it: a finalized invoice is written in process, its work forms
** are filed into the Work Forms drawer, piped or grouped into items and
** moved under them, the items are attached to the invoice, the invoice moves
** to the Unpaid drawer, takes its payments and, when they cover it, moves on
** to the Paid drawer. Folders are made when their first record arrives and
** removed when the last one leaves, as the drawers do.
**
** Planning runs twice: a first pass over all clients only dates the invoices
** so that their numbers can follow the calendar across the office, the
** second plans again (the same streams give the same plan) and writes.
**
** Where the program keeps running totals (payments, write-offs, the
** in-process flag), the records are written with their final values at once:
** the bytes stored are those the program's own sequence of updates ends with.
*/
#include "tools/cardinex-db/generate.h"

#include "forms/units.h"
#include "masters/password.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "resources/app.h"
#include "store/access.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "store/records.h"
#include "store/selection.h"
#include "tools/cardinex-db/office_data.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

/* ---- The calendar of the office ---- */

constexpr int kLastYear = 2025;           /* work ends on 31 December of this year */
constexpr int kLastDays = 3;              /* forms of the last days may still be new forms */
constexpr int kRecentDays = 7;            /* an invoice in process leaves the last week's forms */
constexpr long kWipLimit = 440;           /* below the 450 forms a folder's list holds */
constexpr long kItemLimit = 1300;         /* items of an invoice in process */
constexpr long kNewFormLimit = 690;       /* below the 700 of the new-forms list */
// Besides capping the projects of one client, this must stay below 2048: projectOf numbers its
// random streams as client * 2048 + project, and a larger project number would run into the
// streams of the next client.
constexpr long kProjectLimit = 1400;
// Used both for the fees planned in lateFee and for the invoice settings that writeSettings
// stores, so that the stored fees agree with the stored rule. The same holds for kLateFeePercent.
constexpr int kGraceDays = 10;
constexpr LONG kLateFeePercent = 18000;   /* 18 % a year */
// Counted in work forms, not records, and checked only between clients, so a group may run over by
// the forms of its last client.
constexpr long kFormsPerGroup = 25000;    /* work forms per bulk group */

// Lets the planning count in whole days from 0 and turn them into stored dates only at the end. A
// month is likewise a number from 0 at the start of the span.
struct Calendar {
    int nDays = 0;                        /* days of the span */
    int nMonths = 0;
    std::vector<std::string> dates;       /* stored date of each day, and of a few days beyond */
    std::vector<int> monthOfDay;
    std::vector<int> firstDayOfMonth;     /* nMonths + 1 entries */

    // Walks day by day and opens a new month when the month digits of the date change. For one
    // year, 2025, firstDayOfMonth starts 0, 31, 59 and its entry 12 is 365, which also becomes
    // nDays. That entry lets callers write firstDayOfMonth[m + 1] - 1 for the last day of any
    // month, the final one included.
    void make(int years)
    {
        char d[16] = {};
        std::snprintf(d, sizeof d, "%04d0101", kLastYear - years + 1);
        nMonths = years * 12;
        int month = 0, prevMonth = -1;
        for (int day = 0;; ++day) {
            int m = (d[4] - '0') * 10 + (d[5] - '0');
            if (m != prevMonth) {
                if (prevMonth >= 0)
                    ++month;
                prevMonth = m;
                firstDayOfMonth.push_back(day);
                if (month == nMonths)
                    nDays = day;
            }
            dates.emplace_back(d, 8);
            monthOfDay.push_back(month);
            // The walk goes 400 days past the span, since due dates and discount dates of late
            // invoices fall after it. A client's terms of at most 60 days fit well inside.
            if (nDays > 0 && day >= nDays + 400)
                break;
            AddDaysToDate(d, 1);
        }
    }
    /* The stored date of a day (days past the span stay valid dates). */
    const char* date(int day) const { return dates[static_cast<size_t>(std::clamp(day, 0, static_cast<int>(dates.size()) - 1))].data(); }
};

/* ---- The plan ---- */

enum PLACE : BYTE { IN_NEW, IN_WIP, IN_PROCESS, IN_BILLED };

// One work form as planned. Days are Calendar days, and nPro and nAct index the office's lists,
// while nProject counts within the client. lAmount serves expenses and fixed charges only; a time
// form is priced from lRate and lBillable by formAmount.
struct FormPlan {
    OFFICEKIND eKind;
    PLACE ePlace;
    int nDay, nToDay;
    int nPro, nAct, nProject;             /* nProject -1: none */
    LONG lRate, lMinutes, lBillable, lAmount;
    SHORT nMinimum;
    BYTE bRounding, bTaxable;
    // Tells whose rate or fixed amount was taken: 'P' the professional's, 'C' the client's, 'A'
    // the activity's, 'N' none of them. It stays 0 for an expense.
    char cSource;
    std::string comment;
};

// In rec, lBillableAmount keeps what the forms come to, and lAmount is what the invoice charges
// after a markdown; the difference becomes the invoice's adjustment.
struct ItemPlan {
    std::vector<int> forms;               /* indexes into the client's forms */
    INVOICEITEM rec;
    std::string text;                     /* the item's own text; empty: none */
};

struct PaymentPlan {
    int nDay;
    PAYMENT rec;
};

// The first two kinds are built from work forms, carry a calendar number and pass through the Work
// Forms drawer. A credit and a late fee have no items, bear a fixed word in place of the number
// and are written straight into the Unpaid drawer.
enum INVOICEKIND { INV_MONTH, INV_INPROCESS, INV_CREDIT, INV_LATEFEE };

struct InvoicePlan {
    INVOICEKIND eKind;
    int nMonth;                           /* the month billed */
    int nDay;                             /* the invoice date */
    std::vector<ItemPlan> items;
    std::vector<PaymentPlan> payments;
    // Complete when planned except for the number of a month's or in-process invoice, which
    // writeCabinet fills in just before writing.
    INVOICE rec;
    std::string comment;
    bool bPaid = false;
};

// All that is written for one client. It is built, written and dropped again, so that the plans of
// a large office need not be held in memory together.
struct ClientPlan {
    std::vector<FormPlan> forms;
    std::vector<InvoicePlan> invoices;    /* in writing order */
    bool bInProcess = false;
    long nWip = 0, nNew = 0;
};

/* Picks the new forms among the candidates of the whole office, evenly. */
struct NewFormPicker {
    // Counts the candidates seen so far in the current pass. Both passes must offer them in the
    // same order and number, so planClient has to run exactly once for each client in a pass.
    long nSeen = 0;
    long nTotal = 0;                      /* 0 while counting */
    long nBudget = 0;
    bool pick()
    {
        long g = nSeen++;
        if (nTotal == 0)
            return false;
        // Picks a candidate when the scaled running count steps up to a new whole number. With 10
        // candidates and a budget of 3, the picks are numbers 3, 6 and 9, counted from 0. As long
        // as the budget is not above the total, exactly the budget is picked.
        return (g * nBudget) / nTotal != ((g + 1) * nBudget) / nTotal;
    }
};

// Everything the planning reads. After the setup in GenerateOffice only the picker changes while
// clients are planned, and the numbers are filled once, between the two passes.
struct Office {
    GENERATEOPTIONS opt;
    Calendar cal;
    std::vector<CLIENT> clients;
    std::vector<PROFESSIONAL> pros;
    std::vector<ACTIVITY> acts;
    std::vector<long> formCount;          /* per client */
    std::vector<long> projectCount;       /* per client */
    // Filled in date order by numberInvoices and taken out in the same order by writeCabinet, so
    // the numbered invoices of a client must stand in its plan by rising date.
    std::vector<std::vector<long>> numbers; /* per client: the invoice numbers in its invoice order */
    NewFormPicker picker;
    // Clients made sure to show an in-process invoice, slow payments or a credit where their work
    // allows it; -1 matches no client and is kept in offices of fewer than four.
    long nForcedInProcess = -1, nForcedSlow = -1, nForcedCredit = -1;
};

LONG roundedShare(LONG thousandths, LONG amount)
{
    LONG v = 0;
    RoundCents(PercentOfCents(thousandths, amount), &v);
    return v;
}

// Every entry has the same chance, so a repeated value weighs more: {0, 0, 15, 30} gives 0 half
// the time. The list must not be empty. The reference points into the caller's temporary list, so
// the value has to be copied within the same statement, as the callers do.
template <typename T>
const T& pickOf(OfficeRandom& r, std::initializer_list<T> list)
{
    return list.begin()[r.Below(static_cast<long>(list.size()))];
}

/* ---- Masters ---- */

void makeActivity(uint64_t seed, long i, ACTIVITY* a)
{
    // Activities, professionals and clients each draw from a stream named by a kind (10, 11, 12)
    // and their own number, so a record does not depend on how many others are made. Within a
    // stream the order of draws matters: one more draw changes everything after it.
    OfficeRandom r = OfficeStream(seed, 10, static_cast<uint64_t>(i));
    std::memset(a, 0, sizeof *a);
    OfficeActivityName(i, a->szName);
    switch (OfficeActivityKind(i)) {
    case OFFICE_TIME:
        // A rate left at 0 means that the activity has none, and planForm then does not take the
        // rate from it.
        if (r.Chance(45))
            a->lRate = r.Between(16, 50) * 500;
        a->nMinimumBillable = pickOf<SHORT>(r, {0, 0, 15, 30});
        a->bRounding = pickOf<BYTE>(r, {0, 0, 2, 4, 6});
        break;
    case OFFICE_EXPENSE:
        // An amount under 100, such as 25, acts as a price per unit: planForm multiplies it by a
        // quantity of tens to hundreds, but larger amounts by a few only.
        if (r.Chance(60))
            a->lExpenseAmount = pickOf<LONG>(r, {25, 1250, 15000, 4500, 850, 300});
        break;
    case OFFICE_FIXED:
        if (r.Chance(70))
            a->lFixedAmount = r.Between(10, 120) * 2500;
        break;
    }
    if (r.Chance(20))
        OfficeCopyText(a->szNotes, sizeof a->szNotes, "Tarif r\xe9vis\xe9 au 1er janvier");
}

void makeProfessional(uint64_t seed, long i, PROFESSIONAL* p)
{
    OfficeRandom r = OfficeStream(seed, 11, static_cast<uint64_t>(i));
    std::memset(p, 0, sizeof *p);
    OfficeProfessionalName(i, p->szLastName, p->szFirstName);
    // Set for every professional, unlike the rates of clients and activities. planForm relies on
    // this when it falls back on the professional's rate.
    p->lRate = r.Between(15, 70) * 500;
    if (r.Chance(30))
        p->lFixedAmount = r.Between(4, 60) * 2500;
    p->nMinimumBillable = pickOf<SHORT>(r, {0, 0, 15});
    p->bRounding = pickOf<BYTE>(r, {0, 2, 4});
    OFFICEADDRESS a{};
    OfficeAddress(r, &a);
    // The copies take the size of the destination, so the fields of OFFICEADDRESS must be at least
    // as long as those of the master records. The fax number drawn with the address serves as the
    // home phone here.
    std::memcpy(p->szAddress1, a.szStreet, sizeof p->szAddress1);
    std::memcpy(p->szAddress2, a.szSuite, sizeof p->szAddress2);
    std::memcpy(p->szCity, a.szCity, sizeof p->szCity);
    std::memcpy(p->szState, a.szState, sizeof p->szState);
    std::memcpy(p->szZip, a.szZip, sizeof p->szZip);
    std::memcpy(p->szWorkPhone, a.szPhone, sizeof p->szWorkPhone);
    std::memcpy(p->szExtension, a.szExtension, sizeof p->szExtension);
    std::memcpy(p->szHomePhone, a.szFax, sizeof p->szHomePhone);
}

void makeClient(uint64_t seed, long i, CLIENT* c)
{
    OfficeRandom r = OfficeStream(seed, 12, static_cast<uint64_t>(i));
    std::memset(c, 0, sizeof *c);
    OfficeClientName(i, c->szName);
    if (r.Chance(20))
        OfficeCopyText(c->szNotes, sizeof c->szNotes, "Client fid\xe8le; relances par t\xe9l\xe9phone");
    if (r.Chance(50))
        c->lRate = r.Between(18, 60) * 500;
    if (r.Chance(25))
        c->lFixedAmount = r.Between(2, 40) * 2500;
    c->nMinimumBillable = pickOf<SHORT>(r, {0, 0, 0, 15, 30});
    c->bRounding = pickOf<BYTE>(r, {0, 0, 0, 2, 4, 6});
    OFFICEADDRESS a{};
    OfficeAddress(r, &a);
    std::memcpy(c->szAddress1, a.szStreet, sizeof c->szAddress1);
    std::memcpy(c->szAddress2, a.szSuite, sizeof c->szAddress2);
    std::memcpy(c->szCity, a.szCity, sizeof c->szCity);
    std::memcpy(c->szState, a.szState, sizeof c->szState);
    std::memcpy(c->szZip, a.szZip, sizeof c->szZip);
    std::memcpy(c->szCountry, a.szCountry, sizeof c->szCountry);
    std::memcpy(c->szPhone, a.szPhone, sizeof c->szPhone);
    std::memcpy(c->szExtension, a.szExtension, sizeof c->szExtension);
    std::memcpy(c->szFax, a.szFax, sizeof c->szFax);
    OfficeContactName(r, c->szContactFirst, c->szContactLast);
    // The other clients keep an empty greeting, and startInvoice then builds one from the
    // contact's name.
    if (r.Chance(40)) {
        char g[64];
        std::snprintf(g, sizeof g, "Ch\xe8re Madame %s,", c->szContactLast);
        OfficeCopyText(c->szGreeting, sizeof c->szGreeting, g);
    }
    // Clients left at 0 have no taxable work at all, since planForm looks at this rate before it
    // marks a form taxable.
    if (r.Chance(30))
        c->lSalesTaxRate = pickOf<LONG>(r, {5000, 7000, 8250, 9975});
    c->bLateFeeExempt = r.Chance(10) ? 1 : 0;
    c->nDueDays = pickOf<SHORT>(r, {30, 30, 30, 15, 45, 60});
    // Without terms both fields stay 0; the discount date then equals the invoice date and
    // totalInvoice gives no discount.
    if (r.Chance(35)) {
        c->nDiscountDays = 10;
        c->lDiscountPercent = pickOf<LONG>(r, {1000, 1500, 2000});
    }
    c->nWipFolderColour = r.Chance(70) ? 0 : static_cast<SHORT>(r.Between(1, 7));
    c->nUnpaidFolderColour = r.Chance(70) ? 0 : static_cast<SHORT>(r.Between(1, 7));
    c->nPaidFolderColour = r.Chance(70) ? 0 : static_cast<SHORT>(r.Between(1, 7));
}

/* How many forms and projects each client has: a few clients bring much of
** the work, most bring a little; about half the clients have projects. */
void shareOut(Office& o)
{
    long n = o.opt.nClients;
    std::vector<long> rank(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i)
        rank[i] = i;
    OfficeRandom r = OfficeStream(o.opt.nSeed, 3, 0);
    // Shuffles the ranks, so that the clients with the most work are spread over the list and are
    // not simply the first ones.
    for (long i = n - 1; i > 0; --i)
        std::swap(rank[i], rank[r.Below(i + 1)]);
    std::vector<double> w(static_cast<size_t>(n)), v(static_cast<size_t>(n));
    double W = 0, V = 0;
    for (long i = 0; i < n; ++i) {
        // The weight falls with the rank: rank 0 gets 10 to the power -0.9 and rank 990 gets 1000
        // to the power -0.9, about 63 times less. The 10 keeps the very first clients from taking
        // nearly everything.
        w[i] = std::pow(rank[i] + 10.0, -0.9);
        W += w[i];
        // Client 0 keeps a weight whatever is drawn, so the sum V is above zero even in an office
        // of one client. Otherwise spread would divide by zero and find nobody to give the
        // remainder to. The square root makes projects less uneven than work forms.
        v[i] = (r.Chance(45) && i != 0) ? 0 : std::sqrt(w[i]);
        V += v[i];
    }
    // Hands out exactly total units: first each client's share rounded down, then the remainder
    // one by one. If the shares of a total of 10 round down to 4, 3 and 2, the missing one goes to
    // the client of rank 0, provided its weight is above zero.
    auto spread = [&](std::vector<long>& out, long total, const std::vector<double>& weight, double sum) {
        out.assign(static_cast<size_t>(n), 0);
        long given = 0;
        for (long i = 0; i < n; ++i) {
            out[i] = static_cast<long>(std::floor(total * weight[i] / sum));
            given += out[i];
        }
        /* What the rounding left goes to the clients of the most work. */
        std::vector<long> byRank(static_cast<size_t>(n));
        // Turns the table round: rank gives the rank of a client, byRank the client of a rank.
        for (long i = 0; i < n; ++i)
            byRank[rank[i]] = i;
        for (long k = 0; given < total; k = (k + 1) % n)
            if (weight[byRank[k]] > 0) {
                ++out[byRank[k]];
                ++given;
            }
    };
    spread(o.formCount, o.opt.nForms, w, W);
    // Aims at two projects a client on average. The cap that follows cuts without handing on the
    // excess, so a large office may end up with fewer.
    spread(o.projectCount, 2 * n, v, V);
    for (long& p : o.projectCount)
        p = std::min(p, kProjectLimit);
}

/* Project p of client c: its name and its comment (empty: none). */
void projectOf(const Office& o, long c, long p, char* name, char* text)
{
    OfficeProjectName(p, kLastYear - static_cast<int>(o.opt.nYears) + 1, name);
    // Project texts are not stored but made again wherever they are needed: while planning, while
    // writing the masters and while writing the forms. The same stream gives the same text each
    // time, which keeps the project named on a form equal to the project record.
    OfficeRandom r = OfficeStream(o.opt.nSeed, 4, static_cast<uint64_t>(c) * 2048 + static_cast<uint64_t>(p));
    text[0] = 0;
    if (r.Chance(30))
        OfficeProjectComment(r, name, text, COMMENT_BUFFER);
}

/* ---- Planning one client ---- */

/* The amount of a form as an item bills it. */
LONG formAmount(const FormPlan& f)
{
    // Uses the billable minutes, after minimum and rounding, and not the minutes worked.
    return f.eKind == OFFICE_TIME ? OfficeTimeAmount(f.lRate, f.lBillable) : f.lAmount;
}

char kindLetter(OFFICEKIND k)
{
    return k == OFFICE_TIME ? 'T' : k == OFFICE_EXPENSE ? 'E' : 'F';
}

// Draws one form between the two days, both included as far as Between includes its bounds. The
// form starts as IN_NEW through the zero fill; planClient decides its real place afterwards. The
// number of draws depends on the kind and on the masters, which is harmless because both passes
// see the same masters.
FormPlan planForm(const Office& o, long c, OfficeRandom& r, int firstDay, int lastDay,
                  const std::vector<int>& team, const std::vector<int>& acts, long nProjects)
{
    const CLIENT& cl = o.clients[c];
    FormPlan f{};
    f.nDay = static_cast<int>(r.Between(firstDay, lastDay));
    // About one form in ten covers several days; the end is held to the last day of the span.
    f.nToDay = r.Chance(10) ? static_cast<int>(std::min<long>(f.nDay + r.Between(1, 4), o.cal.nDays - 1)) : f.nDay;
    /* The first of the team does most of the work. */
    f.nPro = team[static_cast<size_t>(r.Chance(50) ? 0 : r.Below(static_cast<long>(team.size())))];
    double u = r.Unit();
    // Squaring the draw favours the front of the list. Of 12 activities, a draw of 0.5 gives 0.25
    // * 12 = 3, so half the forms use the first three. The draw must stay below 1 for the index to
    // be valid.
    f.nAct = acts[static_cast<size_t>(u * u * static_cast<double>(acts.size()))];
    f.nProject = nProjects > 0 && r.Chance(60) ? static_cast<int>(r.Below(nProjects)) : -1;
    f.eKind = OfficeActivityKind(f.nAct);
    const PROFESSIONAL& pro = o.pros[f.nPro];
    const ACTIVITY& act = o.acts[f.nAct];
    f.bTaxable = cl.lSalesTaxRate > 0 && r.Chance(25) ? 1 : 0;
    switch (f.eKind) {
    case OFFICE_TIME: {
        /* The option whose master has a rate, as the user picks it. */
        int p = static_cast<int>(r.Below(100));
        // Of 100 draws, 45 go to the professional, 20 to the client, 20 to the activity and 15 to
        // a free rate. If the client has no rate, its 20 go to the professional. If the activity
        // has none, its 20 go to the professional when the client has none either, and to a free
        // rate otherwise.
        if (p < 45 || (p < 65 && cl.lRate == 0) || (p < 85 && act.lRate == 0 && cl.lRate == 0)) {
            f.cSource = 'P';
            f.lRate = pro.lRate;
            f.nMinimum = pro.nMinimumBillable;
            f.bRounding = pro.bRounding;
        } else if (p < 65) {
            f.cSource = 'C';
            f.lRate = cl.lRate;
            f.nMinimum = cl.nMinimumBillable;
            f.bRounding = cl.bRounding;
        } else if (p < 85 && act.lRate != 0) {
            f.cSource = 'A';
            f.lRate = act.lRate;
            f.nMinimum = act.nMinimumBillable;
            f.bRounding = act.bRounding;
        } else {
            // A free rate follows no master, so the minimum and the rounding stay 0.
            f.cSource = 'N';
            f.lRate = r.Between(20, 50) * 500;
        }
        f.lMinutes = pickOf<LONG>(r, {15, 30, 30, 45, 60, 60, 90, 120, 180, 240, 300, 480}) + r.Below(3) * 6;
        if (r.Below(1000) < 3)
            f.lMinutes = -f.lMinutes;   /* a correction */
        // Must come after the sign change, so that a correction is worked out from its negative
        // minutes.
        f.lBillable = ComputeBillableHours(f.lMinutes, f.nMinimum, f.bRounding);
        break;
    }
    case OFFICE_EXPENSE:
        // An activity's price of 25 is taken 10 to 200 times, so 40 units come to 1000; a price of
        // 4500 is taken at most four times. An activity without a price gets a free amount.
        f.lAmount = act.lExpenseAmount ? act.lExpenseAmount * (act.lExpenseAmount < 100 ? r.Between(10, 200) : r.Between(1, 4))
                                       : r.Between(5, 500) * 100 + r.Below(100);
        break;
    case OFFICE_FIXED: {
        LONG options[3] = {cl.lFixedAmount, pro.lFixedAmount, act.lFixedAmount};
        // Starts at one of the three masters and goes round to the next that has an amount. If
        // none has, three steps lead back to the start, where the amount is still 0, and the form
        // gets a free amount. The letters "CPA" must keep the order of options.
        int k = static_cast<int>(r.Below(3));
        for (int t = 0; t < 3 && options[k] == 0; ++t)
            k = (k + 1) % 3;
        if (options[k]) {
            f.cSource = "CPA"[k];
            f.lAmount = options[k];
        } else {
            f.cSource = 'N';
            f.lAmount = r.Between(4, 100) * 2500;
        }
        break;
    }
    }
    if (r.Chance(35)) {
        char text[COMMENT_BUFFER];
        OfficeFormComment(r, f.eKind, act.szName, text, sizeof text);
        f.comment = text;
    }
    return f;
}

/* An item of one form, as piping makes it. */
ItemPlan pipeItem(const Office& o, long c, const ClientPlan& cp, int form, SHORT seq)
{
    // The item starts with equal charged and billable amounts, so it carries no adjustment until
    // planItems marks it down. The tax rate is stored only for a taxable form, and a form with a
    // project sets one more bit in the comment flags.
    const FormPlan& f = cp.forms[form];
    ItemPlan it{};
    it.forms.push_back(form);
    it.rec.nSequence = seq;
    it.rec.lAmount = it.rec.lBillableAmount = formAmount(f);
    it.rec.bTaxable = f.bTaxable;
    it.rec.bCommentFlags = static_cast<BYTE>(0x45 | (f.nProject >= 0 ? 2 : 0));
    it.rec.bKind = static_cast<BYTE>(kindLetter(f.eKind));
    OfficeCopyText(it.rec.szDescription, sizeof it.rec.szDescription, f.comment.c_str());
    if (f.bTaxable) {
        it.rec.lTaxRate = o.clients[c].lSalesTaxRate;
        it.rec.lTax = roundedShare(it.rec.lTaxRate, it.rec.lAmount);
    }
    return it;
}

const char* const aMonths[] = {"janvier", "f\xe9vrier", "mars", "avril", "mai", "juin", "juillet",
                               "ao\xfbt", "septembre", "octobre", "novembre", "d\xe9" "cembre"};

/* The items of a month's invoice: forms of one project and tax status are
** grouped into one item about half the time, piped one by one otherwise;
** now and then an item is marked down or not billed. */
void planItems(const Office& o, long c, ClientPlan& cp, InvoicePlan& inv, const std::vector<int>& forms,
               OfficeRandom& r, const std::vector<std::string>& projectNames, const std::vector<std::string>& projectTexts)
{
    std::vector<int> order(forms);
    // Brings forms of one project and tax status together. The sort is stable and the forms arrive
    // in date order, so each group stays in date order too.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const FormPlan &x = cp.forms[a], &y = cp.forms[b];
        return x.nProject != y.nProject ? x.nProject < y.nProject : x.bTaxable < y.bTaxable;
    });
    for (size_t i = 0; i < order.size();) {
        size_t j = i;
        const FormPlan& first = cp.forms[order[i]];
        while (j < order.size() && cp.forms[order[j]].nProject == first.nProject &&
               cp.forms[order[j]].bTaxable == first.bTaxable)
            ++j;
        SHORT seq = static_cast<SHORT>(inv.items.size());
        // A group of one is not worth a draw and is piped. All forms of a group share the tax
        // status, so a grouped item can carry a single tax flag and rate.
        if (j - i >= 2 && r.Chance(55)) {
            // The first form makes the item, and the others are added to it; sequence, tax rate
            // and the kind to compare with come from that first form.
            ItemPlan it = pipeItem(o, c, cp, order[i], seq);
            for (size_t k = i + 1; k < j; ++k) {
                const FormPlan& f = cp.forms[order[k]];
                it.forms.push_back(order[k]);
                // Time joins the running total through its rate and billable minutes, other kinds
                // through their amount.
                it.rec.lAmount = f.eKind == OFFICE_TIME ? OfficeAddTimeAmount(it.rec.lAmount, f.lRate, f.lBillable)
                                                        : it.rec.lAmount + f.lAmount;
                // The kind stays the forms' common letter while they agree. The first different
                // one turns it into 'G', and as 'G' matches no form's letter it stays so.
                if (it.rec.bKind != kindLetter(f.eKind))
                    it.rec.bKind = 'G';
            }
            it.rec.lBillableAmount = it.rec.lAmount;
            // A group with a project takes the project's name and comment; one without gets a line
            // naming the month, such as "Services rendus en mars 2024", read from the digits of
            // the month's first date.
            if (first.nProject >= 0) {
                it.rec.bCommentFlags = 0x27;
                it.text = projectTexts[first.nProject];
                OfficeCopyText(it.rec.szDescription, sizeof it.rec.szDescription, projectNames[first.nProject].c_str());
            } else {
                it.rec.bCommentFlags = 0x15;
                char text[80];
                int m = (o.cal.date(o.cal.firstDayOfMonth[inv.nMonth])[4] - '0') * 10 +
                        (o.cal.date(o.cal.firstDayOfMonth[inv.nMonth])[5] - '0');
                std::snprintf(text, sizeof text, "Services rendus en %s %.4s", aMonths[m - 1],
                              o.cal.date(o.cal.firstDayOfMonth[inv.nMonth]));
                it.text = text;
                OfficeCopyText(it.rec.szDescription, sizeof it.rec.szDescription, text);
            }
            if (it.rec.bTaxable)
                it.rec.lTax = roundedShare(it.rec.lTaxRate, it.rec.lAmount);
            inv.items.push_back(std::move(it));
        } else {
            for (size_t k = i; k < j; ++k)
                inv.items.push_back(pipeItem(o, c, cp, order[k], static_cast<SHORT>(inv.items.size())));
        }
        i = j;
    }
    for (ItemPlan& it : inv.items) {
        // About one item in 100 is not billed: it gets a flag bit beside its kind letter and the
        // amount 0. Some others lose a tenth, rounded down, so 1005 becomes 905. lBillableAmount
        // is left alone, which is how totalInvoice later finds the adjustment.
        if (r.Below(100) == 0) {
            it.rec.bKind |= 0x80;
            it.rec.lAmount = 0;
        } else if (r.Below(100) < 3)
            it.rec.lAmount -= it.rec.lAmount / 10;
        // Worked out again for every item, because the tax has to follow the amount as it stands
        // after a markdown.
        it.rec.lTax = it.rec.bTaxable ? roundedShare(it.rec.lTaxRate, it.rec.lAmount) : 0;
    }
}

/* The invoice record of a client at a date, as a new invoice starts. */
void startInvoice(const Office& o, long c, InvoicePlan& inv)
{
    const CLIENT& cl = o.clients[c];
    std::memset(&inv.rec, 0, sizeof inv.rec);
    std::memcpy(inv.rec.achInvoiceDate, o.cal.date(inv.nDay), DATE_LEN);
    // The day may lie beyond the span; the calendar's extra days supply a real date for it.
    std::memcpy(inv.rec.achDueDate, o.cal.date(inv.nDay + cl.nDueDays), DATE_LEN);
    std::memcpy(inv.rec.achDiscountDate, o.cal.date(inv.nDay + cl.nDiscountDays), DATE_LEN);
    inv.rec.lDiscountPercent = cl.lDiscountPercent;
    if (cl.szGreeting[0])
        std::memcpy(inv.rec.szGreeting, cl.szGreeting, sizeof inv.rec.szGreeting);
    else {
        char g[80];
        std::snprintf(g, sizeof g, "Dear %s %s,", cl.szContactFirst, cl.szContactLast);
        OfficeCopyText(inv.rec.szGreeting, sizeof inv.rec.szGreeting, g);
    }
    inv.rec.bAddressPosition = 'L';
    inv.rec.bPrintFlags = 7;
    // The same introduction that writeSettings stores as the office's default.
    inv.comment = szOfficeIntroduction;
}

/* Amount, tax, adjustments and discount from the items. */
void totalInvoice(InvoicePlan& inv)
{
    // Runs after the items are final and before planPayments, which reads the tax and the
    // discount. A markdown makes the adjustment negative: 900 charged for 1000 billable adds -100.
    // The discount is taken on amount and tax together.
    LONG amount = 0, tax = 0, adjust = 0;
    for (const ItemPlan& it : inv.items) {
        amount += it.rec.lAmount;
        tax += it.rec.lTax;
        adjust += it.rec.lAmount - it.rec.lBillableAmount;
    }
    inv.rec.lAmount = amount;
    inv.rec.lTax = tax;
    inv.rec.lAdjustments = adjust;
    inv.rec.lDiscountAmount = inv.rec.lDiscountPercent ? roundedShare(inv.rec.lDiscountPercent, amount + tax) : 0;
}

// A write-off returns before anything is drawn. Other payments get a random check number or random
// card digits with an expiry date, and cash and "Other" get neither; the payer's name is filled in
// only when there is a number.
PaymentPlan paymentOf(const Office& o, long c, OfficeRandom& r, int day, LONG amount, bool writeOff)
{
    const CLIENT& cl = o.clients[c];
    PaymentPlan p{};
    p.nDay = day;
    p.rec.lAmount = amount;
    std::memcpy(p.rec.szDate, o.cal.date(day), DATE_LEN);
    if (writeOff) {
        OfficeCopyText(p.rec.szType, sizeof p.rec.szType, "Writeoff");
        return p;
    }
    const char* method = pickOf<const char*>(r, {"Check", "Check", "Check", "Visa", "MC", "AMEX", "Cash", "Discover", "Other"});
    OfficeCopyText(p.rec.szType, sizeof p.rec.szType, method);
    char text[96];
    if (std::strcmp(method, "Check") == 0)
        std::snprintf(text, sizeof text, "%ld", r.Between(1001, 99999));
    else if (std::strcmp(method, "Cash") == 0 || std::strcmp(method, "Other") == 0)
        text[0] = 0;
    else {
        std::snprintf(text, sizeof text, "%04ld %04ld %04ld %04ld", r.Between(3000, 5999), r.Below(10000),
                      r.Below(10000), r.Below(10000));
        char expiry[8];
        std::snprintf(expiry, sizeof expiry, "%02d/%02d", static_cast<int>(r.Between(1, 12)),
                      static_cast<int>(r.Between(26, 30)));
        OfficeCopyText(p.rec.szExpiry, sizeof p.rec.szExpiry, expiry);
    }
    OfficeCopyText(p.rec.szNumber, sizeof p.rec.szNumber, text);
    if (text[0]) {
        std::snprintf(text, sizeof text, "%s %s", cl.szContactFirst, cl.szContactLast);
        OfficeCopyText(p.rec.szName, sizeof p.rec.szName, text);
    }
    return p;
}

/* How the client pays a finalized invoice: usually in full some weeks
** later, sometimes within the discount terms, in two parts, or with a
** small remainder written off; slow payers take months. What falls after
** the office's last day has not been paid yet. */
void planPayments(const Office& o, long c, OfficeRandom& r, InvoicePlan& inv, bool slow)
{
    const CLIENT& cl = o.clients[c];
    LONG due = inv.rec.lAmount + inv.rec.lTax;
    // Nothing to pay: a total of exactly 0 is settled on the invoice date, while a negative one
    // stays open without payments, and lateFee then counts it as a credit.
    if (due <= 0) {
        inv.bPaid = due == 0;
        if (inv.bPaid)
            std::memcpy(inv.rec.achPaidDate, inv.rec.achInvoiceDate, DATE_LEN);
        return;
    }
    int delay = static_cast<int>(slow ? r.Between(60, 240) : r.Between(5, cl.nDueDays + 5));
    std::vector<PaymentPlan> planned;
    bool discount = false;
    // The discounted payment falls within the discount days and is smaller than what is due, so
    // the flag is kept to let the invoice count as paid all the same.
    if (inv.rec.lDiscountAmount > 0 && r.Chance(35)) {
        planned.push_back(paymentOf(o, c, r, inv.nDay + static_cast<int>(r.Between(1, cl.nDiscountDays)),
                                    due - inv.rec.lDiscountAmount, false));
        discount = true;
    } else if (r.Chance(15)) {
        // The second part is the difference, so both add up whatever the rounding: of 10001 at 40
        // percent, 4000 comes first and 6001 later.
        LONG part = due * r.Between(30, 70) / 100;
        planned.push_back(paymentOf(o, c, r, inv.nDay + delay, part, false));
        planned.push_back(paymentOf(o, c, r, inv.nDay + delay + static_cast<int>(r.Between(20, 60)), due - part, false));
    } else if (r.Chance(5) && due > 100) {
        // Writes off 1 to 3 percent, at least 1: of 20000 at 2 percent, 400 is written off and
        // 19600 paid, both on the same day.
        LONG off = std::max<LONG>(1, due * r.Between(1, 3) / 100);
        planned.push_back(paymentOf(o, c, r, inv.nDay + delay, due - off, false));
        planned.push_back(paymentOf(o, c, r, inv.nDay + delay, off, true));
    } else
        planned.push_back(paymentOf(o, c, r, inv.nDay + delay, due, false));
    LONG paid = 0, written = 0;
    for (const PaymentPlan& p : planned) {
        // The planned payments stand in date order, so the first one past the span ends the list.
        // An invoice in two parts may thus be left with only the first part paid.
        if (p.nDay >= o.cal.nDays)
            break;
        inv.payments.push_back(p);
        (std::strcmp(p.rec.szType, "Writeoff") == 0 ? written : paid) += p.rec.lAmount;
    }
    inv.rec.lPayments = paid;
    inv.rec.lWriteOffs = written;
    // Paid means that every planned payment arrived in time and that the sum matches, or that the
    // discount was used. The date of the last payment becomes the paid date.
    inv.bPaid = inv.payments.size() == planned.size() && (discount || paid + written == due);
    if (inv.bPaid)
        std::memcpy(inv.rec.achPaidDate, o.cal.date(inv.payments.back().nDay), DATE_LEN);
}

/* The late fee a client owes at the assessment date: the overdue balance
** net of credits, at the periodic rate, from what stood unpaid that day. */
LONG lateFee(const Office& o, const ClientPlan& cp, int assess, double* pOverdue)
{
    double overdue = 0, credits = 0;
    for (const InvoicePlan& inv : cp.invoices) {
        // Fees do not bear fees, and an invoice in process or dated later was not owed on the
        // assessment day.
        if (inv.nDay > assess || inv.eKind == INV_INPROCESS || inv.eKind == INV_LATEFEE)
            continue;
        // Rebuilds the balance of that day from the payments made by then, write-offs included. An
        // invoice settled by then is skipped even if a discount leaves a remainder in this sum.
        double balance = inv.rec.lAmount + inv.rec.lTax;
        bool open = true;
        for (const PaymentPlan& p : inv.payments)
            if (p.nDay <= assess)
                balance -= p.rec.lAmount;
        if (inv.bPaid && DateDifference(o.cal.date(assess), inv.rec.achPaidDate) >= 0)
            open = false;
        if (!open)
            continue;
        // A credit has no amount but a payment, so its balance is negative and lowers what is
        // overdue. Other balances count only when the due date is more than the grace days back;
        // 10 days late is still free.
        if (inv.eKind == INV_CREDIT || balance < 0)
            credits += balance;
        else if (DateDifference(o.cal.date(assess), inv.rec.achDueDate) > kGraceDays)
            overdue += balance;
    }
    // Credits can bring the overdue balance down to 0 but not below.
    if (overdue + credits >= 0)
        overdue += credits;
    else
        overdue = 0;
    *pOverdue = overdue;
    if (overdue <= 0)
        return 0;
    // Dividing 18000 by 12000 gives the monthly rate of 1.5 percent, and 0.01 makes it a factor.
    // An overdue 20000 gives 300. The 0.5001 before truncation rounds to the nearest cent: 150.75
    // becomes 151.
    return static_cast<LONG>(std::trunc(overdue * (kLateFeePercent / 12000.0) * 0.01 + 0.5001));
}

// Plans everything for one client from the client's stream. The picker is the only part that
// differs between the two passes; it takes no draw and only decides between new and in process, so
// the invoices and dates come out alike both times. Steps that draw must therefore not depend on
// what the picker answers.
ClientPlan planClient(Office& o, long c)
{
    ClientPlan cp;
    const CLIENT& cl = o.clients[c];
    OfficeRandom r = OfficeStream(o.opt.nSeed, 1, static_cast<uint64_t>(c));
    const Calendar& cal = o.cal;
    const int M = cal.nMonths, current = M - 1;

    /* Who works for the client, on what, and since when. */
    std::vector<int> team, acts;
    // The same professional can be drawn more than once, so a team may have fewer people than
    // places.
    for (long k = r.Between(1, 4); k > 0; --k)
        team.push_back(static_cast<int>(r.Below(o.opt.nProfessionals)));
    for (long k = r.Between(3, 12); k > 0; --k) {
        double u = r.Unit();
        acts.push_back(static_cast<int>(u * u * static_cast<double>(o.opt.nActivities)));
    }
    bool forced = c == o.nForcedInProcess || c == o.nForcedSlow || c == o.nForcedCredit;
    int m0 = 0, m1 = current;
    // Some clients join late or leave early, but a forced client works through the whole span, so
    // that it has forms in the months its case needs.
    if (!forced && r.Chance(15)) {
        if (r.Chance(50))
            m0 = static_cast<int>(r.Below(M));
        else
            m1 = static_cast<int>(r.Below(M));
    }
    long nProjects = o.projectCount[c];
    bool slow = c == o.nForcedSlow || r.Chance(12);
    std::vector<std::string> projectNames, projectTexts;
    for (long p = 0; p < nProjects; ++p) {
        char name[36], text[PROJECT_COMMENT_BUFFER];
        projectOf(o, c, p, name, text);
        projectNames.emplace_back(name);
        projectTexts.emplace_back(text);
    }

    /* The forms, in date order. */
    long n = o.formCount[c];
    cp.forms.reserve(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i)
        cp.forms.push_back(planForm(o, c, r, cal.firstDayOfMonth[m0], cal.firstDayOfMonth[m1 + 1] - 1, team, acts, nProjects));
    // Sorted before any index into the list is taken. byMonth, the items and the choice of older
    // forms all hold such indexes and rely on the date order.
    std::stable_sort(cp.forms.begin(), cp.forms.end(), [](const FormPlan& a, const FormPlan& b) { return a.nDay < b.nDay; });

    /* Every month before the current one is invoiced at the start of the next. */
    std::vector<std::vector<int>> byMonth(static_cast<size_t>(M));
    for (int i = 0; i < static_cast<int>(cp.forms.size()); ++i)
        byMonth[cal.monthOfDay[cp.forms[i].nDay]].push_back(i);
    // Each client has its own billing day, the first to the fourth of the month, which it keeps
    // for the whole span.
    int invoiceOffset = static_cast<int>(r.Below(4));
    // Stops before the current month, whose forms are placed further down.
    for (int m = 0; m < current; ++m) {
        if (byMonth[m].empty())
            continue;
        InvoicePlan inv{};
        inv.eKind = INV_MONTH;
        inv.nMonth = m;
        inv.nDay = cal.firstDayOfMonth[m + 1] + invoiceOffset;
        startInvoice(o, c, inv);
        planItems(o, c, cp, inv, byMonth[m], r, projectNames, projectTexts);
        totalInvoice(inv);
        // Slow payment is limited to the last six months billed; older invoices of a slow payer
        // are paid like any other client's.
        planPayments(o, c, r, inv, slow && current - m <= 6);
        for (int f : byMonth[m])
            cp.forms[f].ePlace = IN_BILLED;
        cp.invoices.push_back(std::move(inv));
    }

    /* An overpayment of the last paid invoice became a credit. */
    if (c == o.nForcedCredit || r.Below(1000) < 15) {
        // Looks back from the newest invoice for one that is paid and whose last payment is not a
        // write-off. If there is none, even the forced client gets no credit.
        for (auto it = cp.invoices.rbegin(); it != cp.invoices.rend(); ++it) {
            if (!it->bPaid || it->payments.empty() || std::strcmp(it->payments.back().rec.szType, "Writeoff") == 0)
                continue;
            InvoicePlan credit{};
            credit.eKind = INV_CREDIT;
            credit.nDay = it->payments.back().nDay;
            credit.nMonth = cal.monthOfDay[credit.nDay];
            // The credit repeats the date and the details of that payment with an amount of its
            // own. Its lAmount stays 0, so the payment alone makes the negative balance that
            // lateFee counts.
            PaymentPlan p = it->payments.back();
            p.rec.lAmount = r.Between(5, 60) * 500;
            credit.payments.push_back(p);
            std::memset(&credit.rec, 0, sizeof credit.rec);
            std::memcpy(credit.rec.szNumber, "Credit", 6);
            std::memcpy(credit.rec.achInvoiceDate, cal.date(credit.nDay), DATE_LEN);
            std::memcpy(credit.rec.achDueDate, cal.date(credit.nDay), DATE_LEN);
            credit.rec.lPayments = p.rec.lAmount;
            cp.invoices.push_back(std::move(credit));
            break;
        }
    }

    /* Late fees were assessed on the last day of the month before the current. */
    int assess = cal.firstDayOfMonth[current] - 1;
    if (!cl.bLateFeeExempt && assess > 0) {
        double overdue = 0;
        LONG fee = lateFee(o, cp, assess, &overdue);
        if (fee > 0) {
            InvoicePlan lf{};
            lf.eKind = INV_LATEFEE;
            lf.nDay = assess;
            lf.nMonth = cal.monthOfDay[assess];
            std::memset(&lf.rec, 0, sizeof lf.rec);
            std::memcpy(lf.rec.szNumber, "Late Fee", 8);
            std::memcpy(lf.rec.achInvoiceDate, cal.date(assess), DATE_LEN);
            std::memcpy(lf.rec.achDueDate, cal.date(assess), DATE_LEN);
            lf.rec.lAmount = fee;
            char text[COMMENT_BUFFER];
            std::snprintf(text, sizeof text, "Late fee of %.3f%% on an overdue balance of $%.2f.",
                          kLateFeePercent / 12000.0, overdue / 100.0);
            lf.comment = text;
            cp.invoices.push_back(std::move(lf));
        }
    }

    /* The current month: the last days' forms may still be new forms; an
    ** invoice in process may hold the older ones; the rest is work in process. */
    std::vector<int> older, recent;
    // Both lists keep the date order. Only the recent forms can become new forms.
    for (int f : byMonth[current])
        (cp.forms[f].nDay >= cal.nDays - kLastDays ? recent : older).push_back(f);
    size_t inProcess = 0;
    if (!older.empty() && (c == o.nForcedInProcess || r.Chance(5)))
        for (int f : older)
            inProcess += cp.forms[f].nDay < cal.nDays - kRecentDays;
    // Even without a drawn invoice, one is started when more forms are left than a folder should
    // hold: of 600 older forms, the first 160 go on it and 440 stay.
    if (static_cast<long>(older.size() - inProcess) > kWipLimit)
        inProcess = older.size() - static_cast<size_t>(kWipLimit);
    // Each form becomes an item of its own here, so the limit on items is a limit on forms.
    inProcess = std::min<size_t>(inProcess, static_cast<size_t>(kItemLimit));
    if (inProcess > 0) {
        InvoicePlan inv{};
        inv.eKind = INV_INPROCESS;
        inv.nMonth = current;
        inv.nDay = cal.nDays - 1 - static_cast<int>(r.Below(3));
        startInvoice(o, c, inv);
        for (size_t k = 0; k < inProcess; ++k) {
            inv.items.push_back(pipeItem(o, c, cp, older[k], static_cast<SHORT>(k)));
            cp.forms[older[k]].ePlace = IN_PROCESS;
        }
        totalInvoice(inv);
        cp.invoices.push_back(std::move(inv));
        cp.bInProcess = true;
    }
    for (size_t k = inProcess; k < older.size(); ++k)
        cp.forms[older[k]].ePlace = IN_WIP;
    for (int f : recent) {
        // Asked once for every recent form, in the first pass as well, where the answer is no but
        // the count is needed.
        bool isNew = o.picker.pick();
        cp.forms[f].ePlace = isNew ? IN_NEW : IN_WIP;
        (isNew ? cp.nNew : cp.nWip)++;
    }
    cp.nWip += static_cast<long>(older.size() - inProcess);
    return cp;
}

/* ---- Writing through the access layer ---- */

struct Writer {
    // Turns plans into requests to the access layer. Request blocks are made and freed within each
    // call, and only the comment block lives as long as the writer. Methods give false, or address
    // 0, on failure, and callers stop at once; ok keeps the reason.
    const Office& o;
    GENERATECOUNTS& n;
    bool bProgress;
    long nFormsInGroup = 0, nFormsDone = 0;
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
    int nLastPercent = -1;
    // One block shared by all comments. A request carries only its handle, so the text must stay
    // unchanged until the write has returned.
    HLOCAL hComment = 0;
    const char* pszFailed = nullptr;      /* what could not be written */
    SHORT nResult = 0;

    Writer(const Office& office, GENERATECOUNTS& counts, bool progress) : o(office), n(counts), bProgress(progress)
    {
        hComment = LocalAlloc(LHND, PROJECT_COMMENT_BUFFER + 1);
    }
    ~Writer() { LocalFree(hComment); }

    bool ok(SHORT rc, const char* what)
    {
        if (rc == DBV_OK)
            return true;
        // Only the first failure is kept, since later ones are likely to follow from it and would
        // hide the cause.
        if (!pszFailed) {
            pszFailed = what;
            nResult = rc;
        }
        return false;
    }

    /* A zero-filled request block of `size` bytes carrying `code`. */
    static HLOCAL block(WORD code, UINT size)
    {
        // The block is movable, so its address is good only between LocalLock and LocalUnlock.
        // Because it starts zeroed, fields that a caller leaves out, such as a comment or an
        // address, read as none.
        HLOCAL h = LocalAlloc(LHND, size);
        if (h) {
            std::memcpy(LocalLock(h), &code, sizeof code);
            LocalUnlock(h);
        }
        return h;
    }

    /* Writes a plain or single record. */
    bool writePlain(WORD code, const void* rec, size_t size, const char* what)
    {
        HLOCAL h = block(code, static_cast<UINT>(REQPLAIN_RECORD + size));
        std::memcpy(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD, rec, size);
        // The access layer gets the handle, not the pointer, so the lock is given up before the
        // call.
        LocalUnlock(h);
        bool good = ok(dbv_Write(h), what);
        LocalFree(h);
        return good;
    }

    bool deletePlain(WORD code, const char* name, const char* what)
    {
        HLOCAL h = block(code, REQPLAIN_RECORD + sizeof(FOLDER));
        // The name alone is enough as the key; the zeroed block supplies its end and the rest of
        // the folder record.
        std::memcpy(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD, name, std::strlen(name));
        LocalUnlock(h);
        bool good = ok(dbv_Delete(h), what);
        LocalFree(h);
        return good;
    }

    bool writeFolder(WORD code, const char* name, SHORT colour, BYTE flags)
    {
        FOLDER f{};
        OfficeCopyText(f.szName, sizeof f.szName, name);
        f.bColour = static_cast<BYTE>(colour);
        f.bFlags = flags;
        return writePlain(code, &f, sizeof f, "a folder");
    }

    /* Writes a member record with its comment; its address, or 0. */
    LONG writeMember(WORD code, const char* owner, const void* rec, size_t size, const std::string& comment,
                     const char* what)
    {
        HLOCAL h = block(code, static_cast<UINT>(REQMEMBER_RECORD + size));
        BYTE* b = static_cast<BYTE*>(LocalLock(h));
        OfficeCopyText(reinterpret_cast<char*>(b + REQMEMBER_OWNER), NAMEKEY_LEN, owner);
        std::memcpy(b + REQMEMBER_RECORD, rec, size);
        // An empty comment leaves the handle field at 0. Otherwise the handle itself, not the
        // text, is copied into the request.
        if (!comment.empty()) {
            char* t = static_cast<char*>(LocalLock(hComment));
            OfficeCopyText(t, PROJECT_COMMENT_BUFFER + 1, comment.c_str());
            LocalUnlock(hComment);
            std::memcpy(b + REQMEMBER_COMMENT, &hComment, sizeof hComment);
        }
        LocalUnlock(h);
        LONG address = 0;
        if (ok(dbv_Write(h), what)) {
            // The write puts the address of the new record into the request block, so it must be
            // read before the block is freed. Later moves and payments name the record by it.
            std::memcpy(&address, static_cast<BYTE*>(LocalLock(h)) + REQMEMBER_ADDRESS, sizeof address);
            LocalUnlock(h);
        }
        LocalFree(h);
        return address;
    }

    /* Moves the record at `address` (request code `code`, owned by `owner`). */
    bool move(WORD code, const char* owner, LONG address, LONG newOwner, SHORT operation)
    {
        // The request names the record by its old owner and its address. newOwner is the address
        // of the item or invoice for the moves under one, and 0 for a move from drawer to drawer.
        HLOCAL h = block(code, REQMEMBER_RECORD);
        BYTE* b = static_cast<BYTE*>(LocalLock(h));
        OfficeCopyText(reinterpret_cast<char*>(b + REQMEMBER_OWNER), NAMEKEY_LEN, owner);
        std::memcpy(b + REQMEMBER_ADDRESS, &address, sizeof address);
        LocalUnlock(h);
        bool good = ok(dbv_MoveRecord(newOwner, h, operation), "a move between drawers");
        LocalFree(h);
        return good;
    }

    bool writePayment(LONG invoice, const PAYMENT& rec)
    {
        HLOCAL h = block(RQ_PAYMENT, sizeof(REQPAYMENT));
        auto* b = static_cast<REQPAYMENT*>(LocalLock(h));
        std::memcpy(&b->lInvoice, &invoice, sizeof invoice);
        std::memcpy(&b->rec, &rec, sizeof rec);
        LocalUnlock(h);
        bool good = ok(dbv_Write(h), "a payment");
        LocalFree(h);
        // Adds 1 for a payment that was written and 0 otherwise.
        n.nPayments += good;
        return good;
    }

    /* Writes a work form into a drawer: its address, or 0. */
    LONG writeForm(const FormPlan& f, const char* client, bool isNew)
    {
        const ACTIVITY& act = o.acts[f.nAct];
        const PROFESSIONAL& pro = o.pros[f.nPro];
        FORMCOMMON common{};
        OfficeCopyText(common.szClient, sizeof common.szClient, client);
        std::memcpy(common.szProLastName, pro.szLastName, sizeof common.szProLastName);
        std::memcpy(common.szProFirstName, pro.szFirstName, sizeof common.szProFirstName);
        std::memcpy(common.szActivity, act.szName, sizeof common.szActivity);
        // New forms of all clients share one folder; the client is then known only from the name
        // inside the form. Other forms go into the client's own Work Forms folder, which must
        // exist by now.
        const char* owner = isNew ? NEWFORM_FOLDER : client;
        // Counted before the write and whatever its result: one counter limits the bulk group, the
        // other feeds the progress line and the total.
        ++nFormsInGroup;
        ++nFormsDone;
        switch (f.eKind) {
        case OFFICE_TIME: {
            TIMEFORM t{};
            t.c = common;
            t.lRate = f.lRate;
            t.lHours = f.lMinutes;
            t.nMinimumBillable = f.nMinimum;
            t.lBillableHours = f.lBillable;
            t.bRounding = f.bRounding;
            t.bTaxable = f.bTaxable;
            std::memcpy(t.achFromDate, o.cal.date(f.nDay), DATE_LEN);
            std::memcpy(t.achToDate, o.cal.date(f.nToDay), DATE_LEN);
            t.cRateSource = f.cSource;
            // Has to follow the copy of common, which would overwrite the project with blanks.
            setProject(t.c, f);
            return writeMember(isNew ? RQ_NEWTIMEFORM : RQ_WIPTIMEFORM, owner, &t, sizeof t, f.comment, "a time form");
        }
        case OFFICE_EXPENSE: {
            EXPENSEFORM e{};
            e.c = common;
            e.lAmount = f.lAmount;
            e.bTaxable = f.bTaxable;
            std::memcpy(e.achFromDate, o.cal.date(f.nDay), DATE_LEN);
            std::memcpy(e.achToDate, o.cal.date(f.nToDay), DATE_LEN);
            setProject(e.c, f);
            return writeMember(isNew ? RQ_NEWEXPENSEFORM : RQ_WIPEXPENSEFORM, owner, &e, sizeof e, f.comment,
                               "an expense form");
        }
        case OFFICE_FIXED: {
            FIXEDFORM x{};
            x.c = common;
            x.lAmount = f.lAmount;
            x.bTaxable = f.bTaxable;
            std::memcpy(x.achFromDate, o.cal.date(f.nDay), DATE_LEN);
            std::memcpy(x.achToDate, o.cal.date(f.nToDay), DATE_LEN);
            x.cRateSource = f.cSource;
            setProject(x.c, f);
            return writeMember(isNew ? RQ_NEWFIXEDFORM : RQ_WIPFIXEDFORM, owner, &x, sizeof x, f.comment,
                               "a fixed-charge form");
        }
        }
        return 0;
    }

    // The project names of the client being written. writeCabinet refills the list before each
    // client, and setProject indexes it with the plan's nProject.
    std::vector<std::string> projectNames;

    void setProject(FORMCOMMON& c, const FormPlan& f)
    {
        if (f.nProject >= 0)
            OfficeCopyText(c.szProject, sizeof c.szProject, projectNames[f.nProject].c_str());
    }

    // Gives Work Forms codes only, as the forms of an item are in that drawer when they are moved.
    static WORD formCode(OFFICEKIND k) { return k == OFFICE_TIME ? RQ_WIPTIMEFORM : k == OFFICE_EXPENSE ? RQ_WIPEXPENSEFORM : RQ_WIPFIXEDFORM; }

    /* Writes the items of an invoice with their forms moved under them. */
    bool writeItems(const ClientPlan& cp, const InvoicePlan& inv, const char* client, std::vector<LONG>* items)
    {
        // Follows the drawers' own order: the forms are filed first, then the item is written, and
        // only then do the forms move under it, since both addresses are needed for that. The item
        // addresses go back to the caller in item order.
        for (const ItemPlan& it : inv.items) {
            std::vector<LONG> forms;
            for (int f : it.forms) {
                LONG a = writeForm(cp.forms[f], client, false);
                if (!a)
                    return false;
                forms.push_back(a);
            }
            LONG item = writeMember(RQ_WIPITEM, client, &it.rec, sizeof it.rec, it.text, "an invoice item");
            if (!item)
                return false;
            ++n.nItems;
            for (size_t k = 0; k < forms.size(); ++k)
                if (!move(formCode(cp.forms[it.forms[k]].eKind), client, forms[k], item, MOVE_FORMTOITEM))
                    return false;
            items->push_back(item);
        }
        return true;
    }

    bool writeClient(long c, const ClientPlan& cp)
    {
        const CLIENT& cl = o.clients[c];
        const char* name = cl.szName;
        // Remember which folders were made, so that each is written once, before the first record
        // that needs it.
        bool wipFolder = false, unpaidFolder = false, paidFolder = false;
        long unpaidLeft = 0;
        for (const InvoicePlan& inv : cp.invoices) {
            if ((inv.eKind == INV_MONTH || inv.eKind == INV_INPROCESS) && !wipFolder) {
                // The in-process flag is set from the plan at the first writing, although the
                // invoice in process comes last in the list.
                if (!writeFolder(RQ_WIPFOLDER, name, cl.nWipFolderColour, cp.bInProcess ? 1 : 0))
                    return false;
                wipFolder = true;
            }
            // A month's invoice that charges nothing goes straight to the Paid drawer and needs no
            // Unpaid folder. An invoice in process does not leave the Work Forms drawer.
            bool toUnpaid = inv.eKind != INV_INPROCESS && !(inv.eKind == INV_MONTH && inv.rec.lAmount == 0);
            if (toUnpaid && !unpaidFolder) {
                if (!writeFolder(RQ_UNPAIDFOLDER, name, cl.nUnpaidFolderColour, 0))
                    return false;
                unpaidFolder = true;
            }
            bool toPaid = inv.bPaid;
            if (toPaid && !paidFolder) {
                if (!writeFolder(RQ_PAIDFOLDER, name, cl.nPaidFolderColour, 0))
                    return false;
                paidFolder = true;
            }
            switch (inv.eKind) {
            case INV_MONTH:
            case INV_INPROCESS: {
                LONG address = writeMember(RQ_WIPINVOICE, name, &inv.rec, sizeof inv.rec, inv.comment, "an invoice");
                if (!address)
                    return false;
                std::vector<LONG> items;
                if (!writeItems(cp, inv, name, &items))
                    return false;
                // The items of an invoice in process are not moved under it; they stay beside it
                // in the client's folder. Each holds one form, so the number of items is the
                // number of forms.
                if (inv.eKind == INV_INPROCESS) {
                    ++n.nInvoicesInProcess;
                    n.nInProcessForms += static_cast<long>(inv.items.size());
                    break;
                }
                for (const ItemPlan& it : inv.items)
                    n.nBilledForms += static_cast<long>(it.forms.size());
                // The items are attached while the invoice is still in the Work Forms drawer, so
                // that they go along when it moves.
                for (LONG item : items)
                    if (!move(RQ_WIPITEM, name, item, address, MOVE_ITEMTOINVOICE))
                        return false;
                if (!toUnpaid) {
                    if (!move(RQ_WIPINVOICE, name, address, 0, MOVE_INPROCESSTOPAID))
                        return false;
                    ++n.nPaidInvoices;
                    break;
                }
                if (!move(RQ_WIPINVOICE, name, address, 0, MOVE_INPROCESSTOUNPAID))
                    return false;
                // Payments are written while the invoice is in the Unpaid drawer, before it may
                // move on to Paid.
                for (const PaymentPlan& p : inv.payments)
                    if (!writePayment(address, p.rec))
                        return false;
                if (inv.bPaid) {
                    if (!move(RQ_UNPAIDINVOICE, name, address, 0, MOVE_UNPAIDTOPAID))
                        return false;
                    ++n.nPaidInvoices;
                } else {
                    ++n.nUnpaidInvoices;
                    // Counts what stays in the Unpaid drawer, credits and late fees included; at 0
                    // the folder is removed at the end.
                    ++unpaidLeft;
                }
                break;
            }
            case INV_CREDIT:
            case INV_LATEFEE: {
                LONG address = writeMember(RQ_UNPAIDINVOICE, name, &inv.rec, sizeof inv.rec, inv.comment,
                                           inv.eKind == INV_CREDIT ? "a credit" : "a late fee");
                if (!address)
                    return false;
                for (const PaymentPlan& p : inv.payments)
                    if (!writePayment(address, p.rec))
                        return false;
                ++(inv.eKind == INV_CREDIT ? n.nCredits : n.nLateFees);
                ++unpaidLeft;
                break;
            }
            }
        }
        /* The work in process and the new forms of the last days. */
        for (const FormPlan& f : cp.forms) {
            if (f.ePlace != IN_WIP)
                continue;
            if (!wipFolder) {
                // The flag can be 0 here: an invoice in process would have made the folder
                // already.
                if (!writeFolder(RQ_WIPFOLDER, name, cl.nWipFolderColour, 0))
                    return false;
                wipFolder = true;
            }
            if (!writeForm(f, name, false))
                return false;
            ++n.nWipForms;
        }
        for (const FormPlan& f : cp.forms)
            if (f.ePlace == IN_NEW) {
                if (!writeForm(f, name, true))
                    return false;
                ++n.nNewForms;
            }
        /* Folders that are empty now go, as the drawers remove them. */
        if (wipFolder && cp.nWip == 0 && !cp.bInProcess && !deletePlain(RQ_WIPFOLDER, name, "a folder"))
            return false;
        if (unpaidFolder && unpaidLeft == 0 && !deletePlain(RQ_UNPAIDFOLDER, name, "a folder"))
            return false;
        return true;
    }

    void progress(const char* phase, long done, long total)
    {
        if (!bProgress || total <= 0)
            return;
        int percent = static_cast<int>(done * 100 / total);
        // Prints at most one line for every 5 percent. Since -1 / 5 is 0, the first line comes at
        // 5 percent, not at the start; setting nLastPercent back to -1 starts a new phase.
        if (percent / 5 == nLastPercent / 5)
            return;
        nLastPercent = percent;
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::fprintf(stderr, "cardinex-db: generate: %s %ld of %ld (%d%%), %.0f s\n", phase, done, total, percent, s);
    }
};

/* Runs `body` inside one bulk group and commits it. */
template <typename Body>
bool inBulk(Writer& w, Body body)
{
    // The body must not begin a group of its own. Its result decides whether the group is ended
    // with 1 to commit or with 0, and the group is ended either way so that it does not stay open.
    if (!dbv_BeginBulk(LN_NOTIFYOFF | LN_LISTSOFF)) {
        w.ok(DBV_FAILED, "a bulk group (it could not begin)");
        return false;
    }
    bool good = body();
    SHORT rc = dbv_EndBulk(good ? 1 : 0);
    // After a failed body the result of the ending is not looked at, so the body's own error stays
    // the one reported.
    return good && w.ok(rc, "a bulk group (its commit)");
}

// Takes the place of the message box while the generator runs: the text goes to stderr and the
// answer is OK, so nothing waits for a user.
int quietBox(HWND, LPCSTR text, LPCSTR, UINT)
{
    std::fprintf(stderr, "cardinex-db: generate: %s\n", text ? text : "");
    return IDOK;
}

bool writeSettings(Writer& w, const Office& o)
{
    COMPANYPROFILE profile{};
    PasswordInitProfile(&profile);
    OfficeCopyText(profile.szYourName, sizeof profile.szYourName, szOfficeOwner);
    OfficeCopyText(profile.szCompanyName, sizeof profile.szCompanyName, szOfficeCompany);
    OfficeCopyText(profile.szAddress1, sizeof profile.szAddress1, "12, place du March\xe9");
    OfficeCopyText(profile.szCity, sizeof profile.szCity, "Montr\xe9" "al");
    OfficeCopyText(profile.szState, sizeof profile.szState, "QC");
    OfficeCopyText(profile.szZip, sizeof profile.szZip, "H2X 1Y4");
    OfficeCopyText(profile.szPhone, sizeof profile.szPhone, "(514) 555-0199");
    INVOICESETTINGS inv{};
    inv.nGraceDays = kGraceDays;
    inv.lLateFeePercent = kLateFeePercent;
    OfficeCopyText(inv.szIntroduction, sizeof inv.szIntroduction, szOfficeIntroduction);
    CLOSINGSETTINGS closing{};
    const SHORT periods[4] = {30, 60, 90, 120};
    for (int i = 0; i < 4; ++i)
        closing.aPeriods[i].nDays = periods[i];
    // The year end is the last day of the span, and the assessment date is the day on which
    // planClient charges its late fees; both must follow the plan if that changes.
    std::memcpy(closing.achYearEnd, o.cal.date(o.cal.nDays - 1), DATE_LEN);
    std::memcpy(closing.achLateFeesAssessed, o.cal.date(o.cal.firstDayOfMonth[o.cal.nMonths - 1] - 1), DATE_LEN);
    FOLDER newForms{};
    OfficeCopyText(newForms.szName, sizeof newForms.szName, NEWFORM_FOLDER);
    // Stops at the first record that cannot be written. The new-forms folder has to be there
    // before writeCabinet files new forms into it.
    return w.writePlain(RQ_COMPANYPROFILE, &profile, sizeof profile, "the company profile") &&
           w.writePlain(RQ_INVOICESETTINGS, &inv, sizeof inv, "the invoice settings") &&
           w.writePlain(RQ_CLOSINGSETTINGS, &closing, sizeof closing, "the closing settings") &&
           w.writePlain(RQ_NEWFORMFOLDER, &newForms, sizeof newForms, "the new-forms folder");
}

bool writeMasters(Writer& w, Office& o)
{
    // Activities and professionals share one group; the clients follow in groups of 5000 together
    // with their projects.
    bool good = inBulk(w, [&] {
        for (const ACTIVITY& a : o.acts)
            if (!w.writePlain(RQ_ACTIVITY, &a, sizeof a, "an activity"))
                return false;
        for (const PROFESSIONAL& p : o.pros)
            if (!w.writePlain(RQ_PROFESSIONAL, &p, sizeof p, "a professional"))
                return false;
        return true;
    });
    w.n.nActivities = static_cast<long>(o.acts.size());
    w.n.nProfessionals = static_cast<long>(o.pros.size());
    const long kGroup = 5000, n = o.opt.nClients;
    for (long first = 0; good && first < n; first += kGroup) {
        good = inBulk(w, [&] {
            for (long c = first; c < std::min(n, first + kGroup); ++c) {
                if (!w.writePlain(RQ_CLIENT, &o.clients[c], sizeof(CLIENT), "a client"))
                    return false;
                ++w.n.nClients;
                // Only a client with projects gets an owner record, and it is written before the
                // projects that belong under it.
                if (o.projectCount[c] == 0)
                    continue;
                PROJECTOWNER owner{};
                std::memcpy(owner.szName, o.clients[c].szName, sizeof owner.szName);
                if (!w.writePlain(RQ_PROJECTOWNER, &owner, sizeof owner, "a project owner"))
                    return false;
                for (long p = 0; p < o.projectCount[c]; ++p) {
                    PROJECT project{};
                    char text[PROJECT_COMMENT_BUFFER];
                    projectOf(o, c, p, project.szName, text);
                    if (!w.writeMember(RQ_PROJECT, o.clients[c].szName, &project, sizeof project, text, "a project"))
                        return false;
                    ++w.n.nProjects;
                }
            }
            return true;
        });
        w.progress("clients", std::min(n, first + kGroup), n);
    }
    return good;
}

bool writeCabinet(Writer& w, Office& o)
{
    const long n = o.opt.nClients;
    long c = 0;
    w.nLastPercent = -1;
    while (c < n) {
        w.nFormsInGroup = 0;
        bool good = inBulk(w, [&] {
            // c lives outside the group and carries on from one group to the next, and a client is
            // not split between groups. A client without forms does not count towards the limit.
            for (; c < n && w.nFormsInGroup < kFormsPerGroup; ++c) {
                // The second and last planning of this client. The picker now knows its total, so
                // the clients must come in the same order as in numberInvoices.
                ClientPlan cp = planClient(o, c);
                w.projectNames.clear();
                for (long p = 0; p < o.projectCount[c]; ++p) {
                    char name[36], text[PROJECT_COMMENT_BUFFER];
                    projectOf(o, c, p, name, text);
                    w.projectNames.emplace_back(name);
                }
                /* Numbers follow the calendar over the whole office. */
                size_t k = 0;
                // Takes the client's numbers one after another; the condition must match the one
                // in numberInvoices or the numbers would shift. Number 1001 is stored as
                // "00001001", eight characters without the closing zero.
                for (InvoicePlan& inv : cp.invoices)
                    if (inv.eKind == INV_MONTH || inv.eKind == INV_INPROCESS) {
                        char number[16];
                        std::snprintf(number, sizeof number, "%08ld", o.numbers[c][k++]);
                        std::memcpy(inv.rec.szNumber, number, 8);
                    }
                if (!w.writeClient(c, cp))
                    return false;
            }
            return true;
        });
        if (!good)
            return false;
        w.progress("work forms", w.nFormsDone, o.opt.nForms);
    }
    w.n.nForms = w.nFormsDone;
    return true;
}

/* The first pass: every invoice's date, to number them in calendar order,
** and the candidates for new forms, to pick them evenly. */
void numberInvoices(Office& o)
{
    struct Dated {
        int day;
        long client;
    };
    std::vector<Dated> all;
    o.picker = NewFormPicker{};
    for (long c = 0; c < o.opt.nClients; ++c) {
        // The whole plan is made and dropped again; only the dates are kept, and the picker counts
        // its candidates on the way.
        ClientPlan cp = planClient(o, c);
        for (const InvoicePlan& inv : cp.invoices)
            if (inv.eKind == INV_MONTH || inv.eKind == INV_INPROCESS)
                all.push_back({inv.nDay, c});
    }
    // Invoices of the same day keep the order of the clients. As a client's own invoices also stay
    // in order, the numbers can be handed out by client afterwards.
    std::stable_sort(all.begin(), all.end(), [](const Dated& a, const Dated& b) { return a.day < b.day; });
    o.numbers.assign(static_cast<size_t>(o.opt.nClients), {});
    long number = 1001;
    for (const Dated& d : all)
        o.numbers[d.client].push_back(number++);
    long candidates = o.picker.nSeen;
    // Starts the count again at 0 for the second pass, this time with the total known.
    o.picker = NewFormPicker{};
    o.picker.nTotal = candidates;
    // One new form for every 2000 work forms, at least 1 and at most 690: a million forms give
    // 500. The budget cannot exceed the candidates, so an office without recent forms has no new
    // ones.
    o.picker.nBudget = std::min<long>(candidates, std::min(kNewFormLimit, std::max<long>(1, o.opt.nForms / 2000)));
}

// Takes the whole text or nothing: empty text, trailing characters, overflow (seen through errno)
// and values outside lo to hi all fail. On failure *out keeps its old value.
bool parseLong(const char* text, long lo, long hi, long* out)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || errno || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

} // namespace

// Returns 0, or 1 with a message in err. The directory and the options are handed over only on
// success, so a caller need not look at them after an error. When an option is repeated, the last
// value counts.
int GenerateParseArguments(int argc, char** argv, const char** pDir, GENERATEOPTIONS* pOptions, char* err, size_t cbErr)
{
    struct Count {
        const char* name;
        // A pointer to a member, so that one loop can fill any of the counts.
        long GENERATEOPTIONS::*field;
        long lo, hi;
        bool scaled;
        bool given;
        long value;
    } counts[] = {
        {"--clients", &GENERATEOPTIONS::nClients, 1, 1000000, true, false, 0},
        {"--professionals", &GENERATEOPTIONS::nProfessionals, 1, 100000, true, false, 0},
        {"--activities", &GENERATEOPTIONS::nActivities, 1, 100000, true, false, 0},
        {"--forms", &GENERATEOPTIONS::nForms, 0, 100000000, true, false, 0},
        {"--years", &GENERATEOPTIONS::nYears, 1, 20, false, false, 0},
    };
    // Starts with the defaults that GENERATEOPTIONS gives itself; the loop over counts at the end
    // scales these or replaces them.
    GENERATEOPTIONS opt;
    double scale = 1;
    const char* dir = nullptr;
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strncmp(a, "--", 2) != 0) {
            if (dir) {
                std::snprintf(err, cbErr, "generate takes one directory, not also %s", a);
                return 1;
            }
            dir = a;
            continue;
        }
        if (i + 1 >= argc) {
            std::snprintf(err, cbErr, "%s needs a value", a);
            return 1;
        }
        const char* v = argv[++i];
        if (std::strcmp(a, "--scale") == 0) {
            char* end = nullptr;
            scale = std::strtod(v, &end);
            // Written as !(scale > 0) so that "nan", which strtod accepts, is refused too.
            if (!*v || *end || !(scale > 0) || scale > 100) {
                std::snprintf(err, cbErr, "--scale takes a number above 0 and at most 100, not %s", v);
                return 1;
            }
            continue;
        }
        if (std::strcmp(a, "--seed") == 0) {
            char* end = nullptr;
            errno = 0;
            unsigned long long s = std::strtoull(v, &end, 10);
            // strtoull accepts a minus sign and wraps the value round, so -1 would otherwise pass
            // as a huge seed.
            if (!*v || *end || errno || *v == '-') {
                std::snprintf(err, cbErr, "--seed takes a whole number of 0 or more, not %s", v);
                return 1;
            }
            opt.nSeed = s;
            continue;
        }
        Count* c = nullptr;
        for (Count& k : counts)
            if (std::strcmp(a, k.name) == 0)
                c = &k;
        if (!c) {
            std::snprintf(err, cbErr, "unknown option %s", a);
            return 1;
        }
        if (!parseLong(v, c->lo, c->hi, &c->value)) {
            std::snprintf(err, cbErr, "%s takes a whole number from %ld to %ld, not %s", a, c->lo, c->hi, v);
            return 1;
        }
        c->given = true;
    }
    if (!dir) {
        std::snprintf(err, cbErr, "generate needs the directory to make the office in");
        return 1;
    }
    // Done after all arguments are read, so --scale works wherever it stands and does not touch a
    // count that was given. At scale 0.001 the 200 professionals come to 0.2, rounded to 0 and
    // raised to 1. Scaling does not bring the forms to 0, though --forms 0 does.
    for (Count& k : counts) {
        long& field = opt.*(k.field);
        if (k.given)
            field = k.value;
        else if (k.scaled)
            field = std::clamp(static_cast<long>(std::llround(static_cast<double>(field) * scale)), std::max(k.lo, 1L), k.hi);
    }
    *pDir = dir;
    *pOptions = opt;
    return 0;
}

int GenerateOffice(const char* dir, const GENERATEOPTIONS* pOptions, GENERATECOUNTS* pCounts, bool bProgress)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Looks at the name itself and does not follow a link, so a link that leads nowhere is refused
    // as not a directory instead of being taken for a free name.
    if (fs::exists(fs::symlink_status(dir, ec))) {
        if (!fs::is_directory(dir, ec)) {
            std::fprintf(stderr, "cardinex-db: %s is not a directory; generate makes an office only in a new or empty directory\n", dir);
            return 1;
        }
        // An error while looking counts as not empty, so in doubt nothing is written.
        if (!fs::is_empty(dir, ec) || ec) {
            std::fprintf(stderr, "cardinex-db: %s is not empty; generate makes an office only in a new or empty directory\n", dir);
            return 1;
        }
    } else if (!fs::create_directories(dir, ec) || ec) {
        std::fprintf(stderr, "cardinex-db: cannot create the directory %s: %s\n", dir, ec.message().c_str());
        return 1;
    }
    SHORT status = EngineCreateDatabases(dir);
    if (status != ENGINE_S_OKAY) {
        std::fprintf(stderr, "cardinex-db: cannot create the databases in %s (status %d)\n", dir, status);
        return 1;
    }
    /* The access layer keeps a database path of at most 47 characters, and
    ** with no host (store/host.h) it opens the databases of the current
    ** directory: the generator works from inside the directory, whatever
    ** its name. */
    char cwd[4096];
    // The old directory is noted first so that it can be restored at the end. A relative dir no
    // longer leads here after the change, so from now on it is used only in messages.
    if (!getcwd(cwd, sizeof cwd) || chdir(dir) != 0) {
        std::fprintf(stderr, "cardinex-db: cannot enter %s\n", dir);
        return 1;
    }
    CxRegisterAppResources();
    MessageBoxHandler oldBox = PlatformSetMessageBoxHandler(quietBox);

    Office o;
    o.opt = *pOptions;
    // The order of this setup matters: planning needs the calendar, the masters and the shares,
    // and the writing needs the numbers.
    o.cal.make(static_cast<int>(o.opt.nYears));
    o.acts.resize(static_cast<size_t>(o.opt.nActivities));
    for (long i = 0; i < o.opt.nActivities; ++i)
        makeActivity(o.opt.nSeed, i, &o.acts[i]);
    o.pros.resize(static_cast<size_t>(o.opt.nProfessionals));
    for (long i = 0; i < o.opt.nProfessionals; ++i)
        makeProfessional(o.opt.nSeed, i, &o.pros[i]);
    o.clients.resize(static_cast<size_t>(o.opt.nClients));
    for (long i = 0; i < o.opt.nClients; ++i)
        makeClient(o.opt.nSeed, i, &o.clients[i]);
    /* A few clients are sure to show each kind of record. */
    if (o.opt.nClients >= 4) {
        // With 20,000 clients these are 5000, 6666 and 10000. In a small office two roles may fall
        // to one client, as with 4 clients, where the first two both give client 1.
        o.nForcedInProcess = o.opt.nClients / 4;
        o.nForcedSlow = o.opt.nClients / 3;
        o.nForcedCredit = o.opt.nClients / 2;
        // Lifts the exemption, so that the slow payer can be charged a late fee.
        o.clients[o.nForcedSlow].bLateFeeExempt = 0;
    }
    // Must come before the first planClient, which reads the form and project counts.
    shareOut(o);
    if (bProgress)
        std::fprintf(stderr, "cardinex-db: generate: planning %ld clients and %ld work forms\n", o.opt.nClients, o.opt.nForms);
    numberInvoices(o);

    GENERATECOUNTS counts{};
    Writer w(o, counts, bProgress);
    bool good = true;
    for (SHORT slot : {SLOT_ACT, SLOT_PRO, SLOT_CLI, SLOT_NFM, SLOT_WIP, SLOT_PRJ, SLOT_GEN}) {
        // A database that is open already is accepted. The loop goes on after a failure, and the
        // closing loop below covers every slot in any case.
        SHORT rc = dbv_Open(slot);
        good = good && (rc == DBV_OK || rc == DBV_ALREADYOPEN);
    }
    if (!good)
        w.ok(DBV_FAILED, "the databases (they could not be opened)");
    // Settings come first, then masters, then the drawers; the first failure skips the rest, and
    // the clean-up below still runs.
    good = good && writeSettings(w, o) && writeMasters(w, o) && writeCabinet(w, o);
    for (SHORT slot : {SLOT_ACT, SLOT_PRO, SLOT_CLI, SLOT_NFM, SLOT_WIP, SLOT_PRJ, SLOT_GEN})
        dbv_Close(slot);
    PlatformSetMessageBoxHandler(oldBox);
    if (chdir(cwd) != 0 && good) {
        std::fprintf(stderr, "cardinex-db: cannot return to %s\n", cwd);
        return 1;
    }
    if (!good) {
        // What was committed before the failure stays in the directory, so another run needs a new
        // or emptied one.
        std::fprintf(stderr, "cardinex-db: generate: writing %s failed (result %d); %s holds a partial office\n",
                     w.pszFailed ? w.pszFailed : "a record", w.nResult, dir);
        return 1;
    }
    if (pCounts)
        *pCounts = counts;
    return 0;
}

// Exits with 2 for wrong arguments and with 1 when the office could not be made. The counts are
// printed only after a complete run, with the progress going to stderr and this summary to stdout.
int GenerateCommand(int argc, char** argv)
{
    const char* dir = nullptr;
    GENERATEOPTIONS opt;
    char err[256];
    if (GenerateParseArguments(argc, argv, &dir, &opt, err, sizeof err) != 0) {
        std::fprintf(stderr, "cardinex-db: %s\n", err);
        return 2;
    }
    GENERATECOUNTS n{};
    if (GenerateOffice(dir, &opt, &n, true) != 0)
        return 1;
    std::printf("generated in %s: %ld clients, %ld projects, %ld professionals, %ld activities\n", dir, n.nClients,
                n.nProjects, n.nProfessionals, n.nActivities);
    std::printf("%ld work forms: %ld new, %ld in process, %ld on invoices in process, %ld billed\n", n.nForms,
                n.nNewForms, n.nWipForms, n.nInProcessForms, n.nBilledForms);
    std::printf("%ld invoices in process, %ld unpaid, %ld paid, %ld credits, %ld late fees; %ld items, %ld payments\n",
                n.nInvoicesInProcess, n.nUnpaidInvoices, n.nPaidInvoices, n.nCredits, n.nLateFees, n.nItems,
                n.nPayments);
    return 0;
}
