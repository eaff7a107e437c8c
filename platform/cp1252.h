/*
** Windows-1252, the character set of every stored text, and its Unicode code
** points. The core holds them (platform/core/cp1252.h); the program includes
** this header.
*/
#pragma once

#include "platform/core/cp1252.h"
