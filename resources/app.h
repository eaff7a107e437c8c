/*
** The application's resource module: its string table, menus, accelerators,
** bitmaps, icons and dialog templates, compiled in at build time.
*/
#pragma once

#include "platform/resource.h"

/* The module's tables. */
const ResourceModule* CxAppResources();

/* Registers the module as the program's resources (PlatformSetResourceModule). */
void CxRegisterAppResources();
