/*
** The expense form's calculator as a machine of keys: an accumulator, the
** operation waiting for its second number, and the display text the keys
** edit. The calculator dialog (CALCULATEDLG) draws the keys and shows the
** display; everything it computes happens here, without a window.
**
** The display holds at most nine digits and the decimal point. Before each
** key the display is read back as a nine-character field would hold it, so
** a digit typed into a full display replaces its last digit, and a result
** of ten characters (1234567.89) loses its last one to the next key or to
** the amount field.
*/
#pragma once

#include "platform/wintypes.h"

/* The characters the display and the amount field take. */
constexpr int CALC_DISPLAY_CHARS = 9;
/* Room for any display text (a result is "%7.2f" of at most 9999999.99). */
constexpr int CALC_DISPLAY_TEXT = 32;
/* The largest accumulator the calculator shows. */
constexpr double CALC_MAXIMUM = 9999999.99;

/* The operation keys, as they stand on the keys. */
constexpr char CALC_ADD = '+';
constexpr char CALC_SUBTRACT = '-';
constexpr char CALC_MULTIPLY = '*';
constexpr char CALC_DIVIDE = '/';
constexpr char CALC_EQUALS = '=';

/* What an operation key did. */
constexpr int CALC_OK = 0;
constexpr int CALC_DIVIDEBYZERO = 1;   /* display "Divide by zero"; accumulator 0, pending + */
constexpr int CALC_OVERFLOW = 2;       /* display "Overflow"; accumulator 0 */

struct CALCULATOR {
    double dAccumulator;
    char chPending;                    /* the operation waiting: + at the start */
    BOOL bNewEntry;                    /* the next digit starts a new number */
    BOOL bDecimal;                     /* the point has been typed in this number */
    char szDisplay[CALC_DISPLAY_TEXT];
};

/* Starts the calculator on the amount field's text (its first nine
** characters): accumulator 0, pending +, a new entry, no point. */
void CalculatorStart(CALCULATOR* pCalc, LPCSTR pszAmount);

/* A digit key, 0 to 9. */
void CalculatorDigit(CALCULATOR* pCalc, int nDigit);
/* The point key. */
void CalculatorPoint(CALCULATOR* pCalc);
/* "C": everything cleared, display "0.00". */
void CalculatorClear(CALCULATOR* pCalc);
/* "CE": the entry cleared, display "0.00"; accumulator and pending stay. */
void CalculatorClearEntry(CALCULATOR* pCalc);

/* An operation key (CALC_ADD ... CALC_EQUALS): the display's number goes
** into the pending operation, the display shows the accumulator ("%7.2f")
** and the key becomes the pending operation. Returns CALC_OK, or
** CALC_DIVIDEBYZERO / CALC_OVERFLOW with the display showing the message
** text (the texts are string idsDivide and idsOverflow, loaded by the caller
** and passed in). */
int CalculatorOperation(CALCULATOR* pCalc, char chKey, LPCSTR pszDivideByZero, LPCSTR pszOverflow);

/* The text that OK gives the amount field: the display's first nine
** characters. */
void CalculatorResult(const CALCULATOR* pCalc, LPSTR pszOut, int cchOut);
