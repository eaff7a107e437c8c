/*
** The installer's resource module: its own string table (numbered
** independently of the application's) and its dialogs, compiled in at build
** time.
*/
#pragma once

#include "platform/resource.h"

/* The module's tables. */
const ResourceModule* CxSetupResources();

/* Registers the module as the program's resources (PlatformSetResourceModule). */
void CxRegisterSetupResources();
