#pragma once
// What the dialogs need of the application object: its engine and language module, the
// options of its command line, its log, its message pump and the done flag that ends the
// search. The application object implements it beside tk::Application; the dialogs find it
// through the toolkit's current application.
#include <cstdint>

#include "platform/types.h"
#include "text/status_display.h"

class CBvLanguageModule;
class CBvUpdater;

class CBvAppServices : public CBvStatusOutput {
public:
    // The current application's services. A dialog without an application that offers them
    // is a programming error: the process ends with a message.
    static CBvAppServices& Current();

    virtual CBvUpdater& GetEngine() = 0;
    virtual CBvLanguageModule& GetTexts() = 0;
    // The options that close the main dialog after a run and check "Format Data Area" at
    // start (IsQuiet and IsLogEnabled are CBvStatusOutput's).
    virtual bool IsExitWhenDone() const = 0;
    virtual bool IsFormatRequested() const = 0;
    // Ends the search for the player at its next check.
    virtual void SetDone() = 0;
    // Processes every waiting window message, then the idle work; 0 when the quit message
    // came (it is posted again for the loop around), else 1.
    virtual int32_t PumpMessages() = 0;

    // Shows the status's box (unless logOnly) and writes its log line, with this
    // application's language module and options. The application may also note the outcome.
    virtual void ShowStatus(int32_t code, platform::Handle owner, bool logOnly = false);
};
