#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "cli/Verb.h"
#include "connections/AccountSetList.h"
#include "connections/AccountSets.h"

// The command line has no dialog that stays open between runs, so the account sets chosen
// with `vexa-import use` are kept in a small file beside the program (vexa-import.ini) and
// restored by every verb that works on an account set.
namespace cli {

QString chosenAccountSetsFile();

// Writes the account sets to the file (readable by its owner only).
void saveChosenAccountSets(const connections::AccountSets& sets);
// The account sets the file holds; none when there is no file.
connections::AccountSets restoreChosenAccountSets();

// The account sets of the configured server (IniZTList). When the server was never set up
// (no settings file beside the program) a failure also says how to set one up, since the
// built-in default address is then one the user never gave.
std::vector<connections::TZTEntry> listAccountSets(connections::ZTServer server);

// Chooses an account set of the configured server by its display name, its database name
// or (T3) "account_year", as confirming it in the server dialog does: a Vexa account set must
// pass the version check. Chooses it into sets (not the file) and returns the entry. Raises
// core::VexaError when the name is not listed or the version is too low.
connections::TZTEntry useAccountSet(connections::AccountSets& sets, connections::ZTServer server, const QString& name);

// For verbs: restores the stored choice, then applies `--account NAME` and `--t3 NAME` when
// given (for this run only), and returns the account sets chosen so, to hand to the
// operations. A verb that calls it declares both options.
connections::AccountSets chooseAccountSets(const Args& args);
std::vector<Option> accountSetOptions();

// Raise core::VexaError with the window's request when sets name no account set of that kind.
void requireVexaAccountSet(const connections::AccountSets& sets);
void requireT3AccountSet(const connections::AccountSets& sets);

} // namespace cli
