#pragma once
// Tests change the process-wide language; each one puts it back so the order of tests never matters.
#include "core/language.h"

namespace ZORV::test {

class LanguageGuard {
public:
    LanguageGuard() : saved_(CurrentLanguage()) {}
    ~LanguageGuard() { SetCurrentLanguage(saved_); }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;

private:
    Language saved_;
};

} // namespace ZORV::test
