/*
** The made-up contents of a generated office (office_data.h).
**
** Accented letters are written as Windows-1252 bytes; a literal is split
** after an escape wherever a hexadecimal digit follows it.
*/
#include "tools/cardinex-db/office_data.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Takes the array by reference, so the length comes from its type and a plain pointer will not
// compile. The result is a signed long because it enters the index arithmetic below. Those lengths
// are moduli and divisors there: adding or removing one entry of a table changes which names later
// indexes and draws give for the same seed.
template <typename T, size_t N>
constexpr long countOf(const T (&)[N])
{
    return static_cast<long>(N);
}

/* At most 10 characters each, all different, none starting with an accent. */
const char* const aSurnames[] = {
    "Adler", "Bauer", "Bergstr\xf6m", "Blanc", "Brand\xe3o", "Carri\xe8re", "Casta\xf1o", "Ch\xe9nier",
    "C\xf4t\xe9", "Dahl", "Delacroix", "Dubois", "Dupr\xe9", "Durand", "Ekstr\xf6m", "Fabre",
    "Fern\xe1ndez", "Fischer", "Fontaine", "Fran\xe7ois", "Gar\xe7on", "G\xf3mez", "Gr\xfcnwald", "Haas",
    "Hansen", "H\xe9" "bert", "Hoffmann", "Ib\xe1\xf1" "ez", "Ingram", "J\xe4ger", "Jensen", "Jim\xe9nez",
    "Kaiser", "Keller", "K\xf6nig", "Kowalski", "Lambert", "Larsen", "Lef\xe8vre", "L\xf3pez",
    "Mart\xedn", "Mercier", "M\xf8ller", "Moreau", "M\xfcller", "Navarro", "Nguyen", "Nu\xf1" "ez",
    "O'Brien", "Olsen", "Ortiz", "P\xe9rez", "Petit", "Pohl", "Quintana", "Ram\xedrez",
    "Renard", "Richter", "Roux", "S\xe1nchez", "Sch\xe4" "fer", "Schmidt", "S\xf8rensen", "Svoboda",
    "Th\xe9riault", "Tremblay", "Urb\xe1n", "Vargas", "V\xe1squez", "Vogel", "Wei\xdf", "W\xf3jcik",
    "Xavier", "Yamamoto", "Young", "Zamora", "Z\xf6llner", "Bj\xf6rk", "Gauthier", "Leclerc",
};

/* At most 13 characters each. */
const char* const aFirmKinds[] = {
    "Avocats", "Associ\xe9s", "GmbH", "S.A.", "and Co.", "Holdings", "Consulting", "Bau AG",
    "Immobilier", "Transports", "Imprimerie", "Pharmacie", "Boulangerie", "Caf\xe9", "Architectes",
    "Ing\xe9nierie", "M\xe9" "dical", "Dental Care", "Logistik", "Verlag", "Construcci\xf3n", "\xc9" "ditions",
    "Brasserie", "Textiles", "Software",
};

/* At most 14 characters each. */
const char* const aFirstNames[] = {
    "Anna", "Beatriz", "Bj\xf6rn", "Camille", "Chlo\xe9", "Daniel", "\xc9lise", "Fran\xe7ois", "Ga\xebl",
    "H\xe9l\xe8ne", "Ines", "J\xf6rg", "Jos\xe9", "Karin", "Lars", "L\xe9" "a", "Luc\xed" "a", "Magnus",
    "Marie", "M\xf3nica", "Nils", "No\xe9mie", "Olivia", "\xd3scar", "Paul", "Pierre", "Rapha\xebl",
    "Ren\xe9", "Sof\xed" "a", "S\xf8ren", "Thomas", "Ulrike", "Val\xe9rie", "Wolfgang", "Yves", "Zo\xeb",
    "Agn\xe8s", "Beno\xeet", "C\xe9" "cile", "Dominique", "Emma", "Fr\xe9" "d\xe9ric", "G\xfcnter", "Hans",
    "Isabel", "J\xfcrgen", "Klaus", "Laura", "Mathias", "Nathalie",
};

/* Activities by kind, at most 26 characters each so that a variant fits. */
const char* const aTimeActivities[] = {
    "Conseil juridique", "R\xe9" "daction de contrats", "Plaidoirie", "Recherche juridique",
    "R\xe9union client", "Conf\xe9rence t\xe9l\xe9phonique", "Audit", "Comptabilit\xe9", "Expertise",
    "Traduction", "N\xe9gociation", "Due diligence", "Analyse financi\xe8re", "Formation",
    "Correspondence", "Court appearance", "Deposition", "Research", "Drafting", "Review of documents",
    "Consultation", "Strategy session", "Site visit", "Design", "Engineering", "Project management",
    "Software development", "Testing", "Support", "Tax planning", "Estate planning", "Mediation",
    "Arbitration", "Expert witness", "Meeting", "Preparation", "Presentation", "Workshop", "Coaching",
    "Interview", "Investigation", "\xc9tude de dossier",
};
const char* const aExpenseActivities[] = {
    "D\xe9placement", "Frais de d\xe9p\xf4t", "Photocopies", "Courrier express", "Filing fees", "Travel",
    "Mileage", "Postage", "Telephone", "Copies and binding", "Courier", "Frais de greffe",
};
const char* const aFixedActivities[] = {
    "Retainer", "Monthly bookkeeping", "Payroll service", "D\xe9" "claration fiscale", "Notarisation",
    "Inventory count", "Valuation", "Forfait annuel",
};
// OfficeActivityName takes one entry for each full pass through a kind's names. The longest adds
// 11 characters; with the 23 of the longest activity name that makes 34, within the 35 a 36-byte
// field holds.
const char* const aVariants[] = {"", " - senior", " - junior", " (urgent)", " (forfait)", " - \xe9tranger"};

// The 40 entries are stepped through by 7 in OfficeProjectName. Keep the count free of the factor
// 7, or names repeat within one year.
const char* const aProjects[] = {
    "Audit annuel", "Tax return", "D\xe9" "claration TVA", "Litigation", "Acquisition", "Fusion",
    "Restructuring", "R\xe9organisation", "Lease renewal", "Trademark", "Succession", "Employment",
    "Compliance review", "Website", "ERP migration", "Nouveau si\xe8ge", "Extension", "Permis de b\xe2tir",
    "Financing", "Due diligence", "Brevet", "Contrat cadre", "Insurance claim", "Expansion Espa\xf1" "a",
    "Bilan", "Payroll setup", "Arbitrage", "Dossier prud'hommes", "Valuation", "Real estate",
    "Grant application", "Software licence", "Data protection", "Joint venture", "Recouvrement",
    "Partnership deed", "Estate", "Divorce", "Catalogue", "Quality system",
};

const char* const aStreets[] = {
    "rue de la Paix", "Hauptstra\xdf" "e", "avenue Foch", "Calle Mayor", "Main Street", "boulevard Haussmann",
    "K\xf6nigsallee", "rue du Ch\xe2teau", "Elm Street", "Gran V\xed" "a", "Bahnhofstra\xdf" "e",
    "chemin des \xc9" "coliers", "Oak Avenue", "place du March\xe9", "Rua Augusta",
};
const char* const aCities[] = {
    "Montr\xe9" "al", "Qu\xe9" "bec", "Z\xfcrich", "M\xfcnchen", "K\xf6ln", "Gen\xe8ve", "Bogot\xe1",
    "S\xe3o Paulo", "Malm\xf6", "Springfield", "Boston", "Chicago", "Denver", "Seattle", "Austin",
    "Portland", "Trois-Rivi\xe8res", "Sherbrooke", "Lyon", "Marseille",
};
const char* const aStates[] = {"QC", "ON", "NY", "MA", "IL", "CO", "WA", "TX", "OR", "CA", "VT", "NB"};
// The draw is uniform over the entries, so repeating one weights it: the first six of the twelve
// are the same and come up half the time.
const char* const aCountries[] = {"", "", "", "", "", "", "Canada", "Deutschland", "Espa\xf1" "a", "France",
                                  "\xd6sterreich", "Schweiz"};

// A time or fixed form's comment joins one opening, one subject and one closing: 8 * 12 * 6 = 576
// combinations before any further notes.
const char* const aOpenings[] = {
    "Entretien avec le client au sujet du dossier",
    "Pr\xe9paration des documents pour la r\xe9union",
    "Telephone call with the client's accountant regarding",
    "R\xe9vision du projet et commentaires \xe0 l'\xe9quipe",
    "Correspondence with opposing counsel on",
    "Analyse des pi\xe8" "ces re\xe7ues et r\xe9sum\xe9",
    "Meeting at the client's premises to discuss",
    "Recherche de jurisprudence pour",
};
// Also used for the further notes and for project comments, so each entry must read well after a
// colon as well as after an opening. The byte \x80 is the euro sign in Windows-1252, where ISO
// 8859-1 has a control code.
const char* const aSubjects[] = {
    "the quarterly figures", "la cl\xf4ture de l'exercice", "le contrat de bail", "the draft agreement",
    "les cotisations sociales", "the insurance claim", "la fa\xe7" "ade nord", "the software release",
    "l'assembl\xe9" "e g\xe9n\xe9rale", "M. M\xfcller's questions", "Mme Dupr\xe9's letter", "the \x80 invoices",
};
const char* const aClosings[] = {
    "Suite \xe0 donner la semaine prochaine.", "Follow-up scheduled.", "Documents envoy\xe9s par courriel.",
    "Awaiting the client's reply.", "Dossier mis \xe0 jour.", "Notes filed with the correspondence.",
};
const char* const aExpenseTexts[] = {
    "Aller-retour au palais de justice", "Train ticket and taxi", "Envoi recommand\xe9 avec accus\xe9",
    "Copies of the exhibits", "Frais de d\xe9p\xf4t au registre", "Courier to the notary",
};

} // namespace

// A SplitMix64 step: the state advances by an odd constant, so it passes through all 2^64 values
// before repeating and zero is a valid state. The shifts and multiplications only mix the returned
// copy; they do not feed back into the state.
uint64_t OfficeRandom::Next()
{
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Gives 0 to n - 1. With n zero or negative it returns 0 without drawing, so the generator does
// not advance and later values do not shift.
long OfficeRandom::Below(long n)
{
    if (n <= 0)
        return 0;
    return static_cast<long>(Next() % static_cast<uint64_t>(n));
}

double OfficeRandom::Unit()
{
    // The top 53 bits are what a double holds exactly; scaling by 2^-53 gives 0 up to 1 - 2^-53,
    // never 1.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

// Gives each combination of seed, stream and index a generator of its own, so a record's contents
// do not depend on how many draws other records made or on the order in which they are generated.
OfficeRandom OfficeStream(uint64_t seed, uint64_t stream, uint64_t index)
{
    // The stream number sits in the top 8 bits. Starting states for one seed stay distinct as long
    // as stream is below 256 and index below 2^56.
    OfficeRandom r(seed * 0x100000001B3ULL ^ (stream << 56) ^ index);
    r.Next();
    // The second output, not the raw state, starts the returned generator. Neighbouring indexes
    // differ in only a few bits, and the mixing spreads them over the whole state range.
    return OfficeRandom(r.Next());
}

// Writes exactly width bytes whatever the length of text: at most width - 1 characters, then zeros
// to the end. The zeros leave no old bytes in a field, which identical output needs. Width must be
// at least 1, since width - 1 is unsigned and would wrap at 0.
void OfficeCopyText(char* out, size_t width, const char* text)
{
    size_t n = std::strlen(text);
    if (n > width - 1)
        n = width - 1;
    std::memcpy(out, text, n);
    std::memset(out + n, 0, width - n);
}

// Names are different for different indexes. The first 162000 (80 * 25 with one surname, 80 * 80 *
// 25 with two) are visited in scattered order, later ones carry a number. Index 1 gives p = 7919,
// less 2000 is 5919: surnames 2 and 76 and firm kind 19, "Bergstr\xf6m-Z\xf6llner Verlag". Two
// surnames of 10 and a kind of 13 make 35 characters, which just fills the field.
void OfficeClientName(long index, char* out)
{
    const long S = countOf(aSurnames), K = countOf(aFirmKinds);
    const long single = S * K, combos = single + S * S * K;
    char text[64];
    if (index < combos) {
        /* A multiplier prime to the number of names is a bijection on them
        ** that sends neighbouring indexes far apart. */
        long p = static_cast<long>((static_cast<long long>(index) * 7919) % combos);
        if (p < single)
            std::snprintf(text, sizeof text, "%s %s", aSurnames[p / K], aFirmKinds[p % K]);
        else {
            p -= single;
            std::snprintf(text, sizeof text, "%s-%s %s", aSurnames[p / (S * K)], aSurnames[(p / K) % S],
                          aFirmKinds[p % K]);
        }
    } else {
        // Surname, kind and number together give the index back, so these stay unique too. Index
        // 162000 becomes "Adler Avocats 81"; no number below 81 occurs.
        std::snprintf(text, sizeof text, "%s %s %ld", aSurnames[index % S], aFirmKinds[(index / S) % K],
                      index / (S * K));
    }
    OfficeCopyText(out, 36, text);
}

// Steps through the 80 * 50 = 4000 pairs by 37, which shares no factor with 4000, so no pair
// repeats before index 4000. Index 1 gives p = 37, "Adler" and "Beno\xeet"; index 2 gives p = 74,
// "Bauer" and "Paul". Resizing either table must keep the product free of the factor 37.
void OfficeProfessionalName(long index, char* last, char* first)
{
    const long S = countOf(aSurnames), F = countOf(aFirstNames);
    long p = (index * 37) % (S * F);
    OfficeCopyText(last, 21, aSurnames[p / F]);
    if (index < S * F)
        OfficeCopyText(first, 15, aFirstNames[p % F]);
    else {
        // From 4000 on the surnames cycle again, and the number after the first name tells the
        // rounds apart: index 4000 is "Adler", "Anna 1".
        char text[32];
        std::snprintf(text, sizeof text, "%s %ld", aFirstNames[index % F], index / (S * F));
        OfficeCopyText(first, 15, text);
    }
}

OFFICEKIND OfficeActivityKind(long index)
{
    // The first three activities take the enumeration values 0, 1 and 2 directly, ahead of the
    // pattern. From index 3 on, each ten holds seven time, two expense and one fixed: 11 and 15
    // are expenses, 18 is fixed.
    if (index < 3)
        return static_cast<OFFICEKIND>(index);
    switch (index % 10) {
    case 1:
    case 5: return OFFICE_EXPENSE;
    case 8: return OFFICE_FIXED;
    default: return OFFICE_TIME;
    }
}

void OfficeActivityName(long index, char* out)
{
    /* The position of the activity among those of its kind picks the name. */
    OFFICEKIND kind = OfficeActivityKind(index);
    // The count is taken afresh from index 0 on each call, so the name depends on index alone and
    // no state is kept, at a cost that grows with index.
    long nth = 0;
    for (long i = 0; i < index; ++i)
        nth += OfficeActivityKind(i) == kind;
    const char* const* names = kind == OFFICE_TIME ? aTimeActivities : kind == OFFICE_EXPENSE ? aExpenseActivities : aFixedActivities;
    long n = kind == OFFICE_TIME ? countOf(aTimeActivities) : kind == OFFICE_EXPENSE ? countOf(aExpenseActivities)
                                                                                      : countOf(aFixedActivities);
    // The thirteenth expense has nth = 12 with n = 12, so variant 1 and "D\xe9placement - senior".
    // Once the six variants are used up the number itself is appended: nth = 72 gives
    // "D\xe9placement 6".
    long variant = nth / n;
    char text[64];
    if (variant < countOf(aVariants))
        std::snprintf(text, sizeof text, "%s%s", names[nth % n], aVariants[variant]);
    else
        std::snprintf(text, sizeof text, "%s %ld", names[nth % n], variant);
    OfficeCopyText(out, 36, text);
}

// The first 120 values of which cover three years of 40 names, each in steps of 7. With firstYear
// 2023, 41 gives entry 287 % 40 = 7 and year 2024: "R\xe9organisation 2024". From 120 on the name
// carries a round number instead, starting at "Audit annuel #3", so no two values share a name.
void OfficeProjectName(long which, int firstYear, char* out)
{
    const long P = countOf(aProjects);
    char text[64];
    if (which < P * 3)
        std::snprintf(text, sizeof text, "%s %d", aProjects[(which * 7) % P], firstYear + static_cast<int>(which / P));
    else
        std::snprintf(text, sizeof text, "%s #%ld", aProjects[which % P], which / P);
    OfficeCopyText(out, 36, text);
}

void OfficeFormComment(OfficeRandom& r, OFFICEKIND kind, const char* activity, char* out, size_t cap)
{
    char text[480];
    int n;
    if (kind == OFFICE_EXPENSE)
        n = std::snprintf(text, sizeof text, "%s.", aExpenseTexts[r.Below(countOf(aExpenseTexts))]);
    else
        n = std::snprintf(text, sizeof text, "%s %s. %s", aOpenings[r.Below(countOf(aOpenings))],
                          aSubjects[r.Below(countOf(aSubjects))], aClosings[r.Below(countOf(aClosings))]);
    /* Some are longer: further notes on the activity, up to four lines. */
    for (long extra = r.Below(4); extra > 0 && n > 0 && static_cast<size_t>(n) < 300; --extra)
        n += std::snprintf(text + n, sizeof text - n, " %s: %s.", activity, aSubjects[r.Below(countOf(aSubjects))]);
    OfficeCopyText(out, cap, text);
}

void OfficeProjectComment(OfficeRandom& r, const char* project, char* out, size_t cap)
{
    char text[560];
    std::snprintf(text, sizeof text, "Projet %s: %s. %s", project, aSubjects[r.Below(countOf(aSubjects))],
                  aClosings[r.Below(countOf(aClosings))]);
    OfficeCopyText(out, cap, text);
}

// OfficeCopyText fills the full width it is given, so each number here must not exceed the size of
// its field. Street, city, state and country are drawn separately and need not belong together.
void OfficeAddress(OfficeRandom& r, OFFICEADDRESS* a)
{
    char text[64];
    std::snprintf(text, sizeof text, "%ld %s", r.Between(1, 2400), aStreets[r.Below(countOf(aStreets))]);
    OfficeCopyText(a->szStreet, 36, text);
    // Both branches write the field, so all its bytes are set whether or not the address has a
    // suite.
    if (r.Chance(30)) {
        std::snprintf(text, sizeof text, "Suite %ld", r.Between(100, 1900));
        OfficeCopyText(a->szSuite, 36, text);
    } else
        OfficeCopyText(a->szSuite, 36, "");
    OfficeCopyText(a->szCity, 21, aCities[r.Below(countOf(aCities))]);
    OfficeCopyText(a->szState, 3, aStates[r.Below(countOf(aStates))]);
    // Padding keeps five digits: 1000 is written as "01000".
    std::snprintf(text, sizeof text, "%05ld", r.Between(1000, 99950));
    OfficeCopyText(a->szZip, 11, text);
    OfficeCopyText(a->szCountry, 21, aCountries[r.Below(countOf(aCountries))]);
    long area = r.Between(201, 989), line = r.Between(1000000, 9999999);
    std::snprintf(text, sizeof text, "(%ld) %03ld-%04ld", area, line / 10000, line % 10000);
    OfficeCopyText(a->szPhone, 14, text);
    if (r.Chance(25)) {
        std::snprintf(text, sizeof text, "%ld", r.Between(10, 9999));
        OfficeCopyText(a->szExtension, 5, text);
    } else
        OfficeCopyText(a->szExtension, 5, "");
    if (r.Chance(50)) {
        std::snprintf(text, sizeof text, "(%ld) %03ld-%04ld", area, (line + 1) / 10000 % 1000, (line + 1) % 10000);
        OfficeCopyText(a->szFax, 14, text);
    } else
        OfficeCopyText(a->szFax, 14, "");
}

// Unlike OfficeProfessionalName this draws at random, so the same contact may appear more than
// once. The first name has 16 bytes here, not 15.
void OfficeContactName(OfficeRandom& r, char* first, char* last)
{
    OfficeCopyText(first, 16, aFirstNames[r.Below(countOf(aFirstNames))]);
    OfficeCopyText(last, 21, aSurnames[r.Below(countOf(aSurnames))]);
}

const char szOfficeIntroduction[] =
    "Nous vous remercions de votre confiance. Vous trouverez ci-dessous le d\xe9tail des services "
    "rendus et des frais engag\xe9s pour votre compte au cours de la p\xe9riode.";
const char szOfficeCompany[] = "Lef\xe8vre, M\xfcller et Associ\xe9s";
const char szOfficeOwner[] = "H\xe9l\xe8ne Lef\xe8vre";

namespace {

/* The double nearest to 1/60 and the bias that rounds half away from zero. */
constexpr double kMinute = 0.016666666666666666;
// In dollars: half a cent plus a margin of 0.000001, so that an exact half that comes out slightly
// low in binary still reaches the next cent when truncated.
constexpr double kBias = 0.005001;

// Rate is in cents per hour and billable in minutes; the result is in dollars with the bias
// already added, so it must be truncated to cents before use. The sign of the bias follows
// billable alone. Keep the grouping of the products, as another order can change the last bits.
double timeDollars(long rate, long billable)
{
    return (rate * 0.01) * (billable * kMinute) + (billable >= 0 ? kBias : -kBias);
}

// Cuts toward zero for both signs, which is what the signed bias relies on: -501.0001 becomes
// -501, where rounding down would give -502.
long truncated(double x)
{
    return static_cast<long>(std::trunc(x));
}

} // namespace

long OfficeTimeAmount(long rate, long billable)
{
    return truncated(timeDollars(rate, billable) * 100);
}

// Truncates after adding to the total, which is not the same as adding OfficeTimeAmount when the
// signs differ. Total 1000, rate 1001 and -30 minutes: 1000 - 501.0001 = 498.9999 gives 498, while
// 1000 + (-501) would be 499. Do not replace one by the other.
long OfficeAddTimeAmount(long total, long rate, long billable)
{
    return truncated(total + timeDollars(rate, billable) * 100);
}
