/*
 * Clears the global store pointer when the store it names dies.
 */
#include "DataBaseManager.h"

DataBaseManager* DataBaseManager::s_DataBaseManager = nullptr;

DataBaseManager::~DataBaseManager() {
    // Destroying any other instance leaves the live store's pointer alone.
    if (s_DataBaseManager == this) {
        s_DataBaseManager = nullptr;
    }
}
