/*
** The application's answers to what the data store asks of its host
** (store/host.h): the frame owns the store's messages, allocation goes
** through the kit's wrappers with their memory messages, the databases lie
** in the settings' database directory, and a change sets the backup flag
** ("Modified") once.
*/
#pragma once

/* Installs the answers; called at start-up before the store is used. */
void KitInstallStoreHost();
