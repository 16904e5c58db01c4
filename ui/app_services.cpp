/*
 * Finds the application's services through the toolkit's current application, and sends status
 * display to the shared ShowStatus with this object as the output.
 */
#include "ui/app_services.h"

#include <cstdio>
#include <cstdlib>

#include "platform/tk/application.h"

CBvAppServices& CBvAppServices::Current() {
    // A null current application also yields null here.
    auto* services = dynamic_cast<CBvAppServices*>(tk::Application::Current());
    if (services == nullptr) {
        std::fputs("the dialogs need an application that offers CBvAppServices\n", stderr);
        std::abort();
    }
    return *services;
}

void CBvAppServices::ShowStatus(int32_t code, platform::Handle owner, bool logOnly) {
    ::ShowStatus(GetTexts(), this, code, owner, logOnly);
}
