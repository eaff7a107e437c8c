/*
** Filing the waiting new forms into the Work Forms drawer: one new form
** becomes a work form of its client (AddNewWIP), and the work form window's
** "&Submit" files every waiting form in one group (SubmitNewForms).
**
** Both need only the data store, so that tools, tests and benchmarks can run
** them without a window system; the work form window wraps them with its
** cursor and its closing.
*/
#pragma once

#include "platform/wintypes.h"

/* Bytes of the scratch block of AddNewWIP and of the block each waiting
** form is read into: the largest work form block (a time form). */
constexpr UINT FORMBLOCK_MAX = 221;

/*
** Files one new form (its request block as read, code 500-502, with its
** comments handle) as a work form of its client:
**   1. reads the client's work-forms folder (107);
**   2. when the folder is missing, reads the client's folder colour (111)
**      and writes the folder with it; a colour that cannot be read answers
**      that read's result, so a form whose client is gone is not filed;
**   3. copies the form into hScratch (FORMBLOCK_MAX bytes), names the client
**      as owner, adds 100 to the request code and writes it; the comments
**      block the two blocks share is freed and both blocks forget it.
** Answers 0 on success, else the data store's result (8 when memory for
** the colour request runs out).
*/
SHORT AddNewWIP(HLOCAL hNewForm, HLOCAL hScratch);

/*
** Files every waiting new form (list 1025, marked or not, in list order) as
** one group of the data store: the new form, work form and client
** databases are opened around it, notices are suspended while it runs, and
** each form is deleted from the new forms once it is filed. The first
** filing that fails ends the walk; the forms not yet filed stay waiting.
** Notices resume and list 1025 is ended before the last form is filed (or
** at once on a failure), so that the drawer hears of the last filing. A
** group whose commit fails leaves every form waiting; the data store has
** shown its message then. *pnFiled (may be null) counts the forms filed and
** committed. Answers 0 when every form was filed (or none was waiting),
** else the data store's result.
*/
SHORT SubmitNewForms(int* pnFiled);
