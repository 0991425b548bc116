#pragma once

#include "data/Dataset.h"

namespace zz {

class TDTDATABASE;

// The payroll data's shared datasets, all on the company payroll database and none
// with the update-error dialog: a refused row rises to the form that applies.
// Declared, not opened: the forms open what they use.
class TDTFILES
{
public:
    explicit TDTFILES(TDTDATABASE &db);
    TDTFILES(const TDTFILES &) = delete;
    TDTFILES &operator=(const TDTFILES &) = delete;

    Dataset FUNC{QStringLiteral("FUNC")};
    Dataset FUNCFIXAS{QStringLiteral("FUNCFIXAS")};   // detail of FUNC
    Dataset FUNCSUBSID{QStringLiteral("FUNCSUBSID")}; // detail of FUNC
    Dataset RECMOVIM{QStringLiteral("RECMOVIM")};
    Dataset FUNCSITEMPR{QStringLiteral("FUNCSITEMPR")};
    Dataset FUNCPDISCIPLINAR{QStringLiteral("FUNCPDISCIPLINAR")};
    Dataset FUNCPDISCIPLINAR_DOCS{QStringLiteral("FUNCPDISCIPLINAR_DOCS")};
    Dataset FUNCESTAT{QStringLiteral("FUNCESTAT")};
    Dataset SALDOS{QStringLiteral("SALDOS")};
    Dataset SALDOS1{QStringLiteral("SALDOS1")};
    Dataset SALDOS2{QStringLiteral("SALDOS2")};
    Dataset SEGUROMAS{QStringLiteral("SEGUROMAS")};
    Dataset SEGURODET{QStringLiteral("SEGURODET")};
    Dataset MAPAMAS{QStringLiteral("MAPAMAS")};
    Dataset MAPADET{QStringLiteral("MAPADET")};
    Dataset PAGAMMAS{QStringLiteral("PAGAMMAS")};
    Dataset PAGAMDET{QStringLiteral("PAGAMDET")};
    Dataset CCUSTOMAS{QStringLiteral("CCUSTOMAS")};
    Dataset CCUSTODET{QStringLiteral("CCUSTODET")};
    Dataset ABSENTMAS{QStringLiteral("ABSENTMAS")};
    Dataset ABSENTDET{QStringLiteral("ABSENTDET")};
    Dataset FOLHAFERMAS{QStringLiteral("FOLHAFERMAS")};
    Dataset FOLHAFERDET{QStringLiteral("FOLHAFERDET")};
    Dataset QUADPESSOALMAS{QStringLiteral("QUADPESSOALMAS")};
    Dataset QUADPESSOALDET{QStringLiteral("QUADPESSOALDET")}; // detail of QUADPESSOALMAS
    Dataset DECLREND{QStringLiteral("DECLREND")};
    Dataset SINDICATODET{QStringLiteral("SINDICATODET")};

    // Every dataset, in the order above.
    std::vector<Dataset *> datasets();
};

} // namespace zz
