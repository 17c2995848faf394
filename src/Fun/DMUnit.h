#pragma once
// The data module: owns the one database connection of the run. Creating it
// checks that the database alias is registered; without it the program shows
// its advice and sets StartupFailed, and start-up ends the program.

#include "platform/db/Database.h"

class TDM {
public:
    TDM();  // the alias check; the connection stays closed until the main window opens it
    ~TDM(); // closes every open data set, then the connection

    TDatabase MainDatabase;
};

// The advice shown when the alias is missing, word for word.
extern const QString kMissingAliasAdvice;

// The data module of the run, null before it is created and after it is destroyed.
TDM* DM();
