#pragma once

// The program's Portuguese texts for one scope, installed as the programs install them at start
// and taken away after it: the next test run in the same process starts with Qt's own texts, as
// it does alone.

#include "platform/Translations.h"

namespace zz::test {

class ProgramTexts
{
public:
    ProgramTexts() : european(installPortugueseTexts()) {}
    ~ProgramTexts() { removePortugueseTexts(); }
    ProgramTexts(const ProgramTexts &) = delete;
    ProgramTexts &operator=(const ProgramTexts &) = delete;

    const bool european; // Qt's European catalogue was found
};

} // namespace zz::test
