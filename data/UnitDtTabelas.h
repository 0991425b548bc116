#pragma once

#include "data/Dataset.h"

namespace zz {

class TDTDATABASE;

// The reference tables' shared datasets. Declared, not opened: the forms open what
// they use.
class TDTTABELAS
{
public:
    explicit TDTTABELAS(TDTDATABASE &db);
    TDTTABELAS(const TDTTABELAS &) = delete;
    TDTTABELAS &operator=(const TDTTABELAS &) = delete;

    // Payroll database.
    Dataset PARGER{QStringLiteral("PARGER")};
    Dataset PARGEROBS{QStringLiteral("PARGEROBS")};
    Dataset EMPRESAQP{QStringLiteral("EMPRESAQP")};
    Dataset PARRELPONTO{QStringLiteral("PARRELPONTO")};
    Dataset CCUSTO{QStringLiteral("CCUSTO")};
    Dataset BANCOS{QStringLiteral("BANCOS")};
    Dataset ESTABEL{QStringLiteral("ESTABEL")};
    Dataset TURNOSMAS{QStringLiteral("TURNOSMAS")};
    Dataset TURNOSDET{QStringLiteral("TURNOSDET")}; // detail of TURNOSMAS
    Dataset SECTORES{QStringLiteral("SECTORES")};
    Dataset DEPART{QStringLiteral("DEPART")};

    // Standard database.
    Dataset TRANS{QStringLiteral("TRANS")};
    Dataset IRSMAS{QStringLiteral("IRSMAS")};
    Dataset IRSDET{QStringLiteral("IRSDET")}; // detail of IRSMAS
    Dataset CODPOSTAL{QStringLiteral("CODPOSTAL")};
    Dataset CODFISCAL{QStringLiteral("CODFISCAL")};
    Dataset NIVQUALIF{QStringLiteral("NIVQUALIF")};
    Dataset PROFISSOES{QStringLiteral("PROFISSOES")};
    Dataset SITEMPR{QStringLiteral("SITEMPR")};
    Dataset CATEGORIAS{QStringLiteral("CATEGORIAS")};
    Dataset HABILITACOES{QStringLiteral("HABILITACOES")};
    Dataset NACIONAL{QStringLiteral("NACIONAL")};
    Dataset CAIXAPREV{QStringLiteral("CAIXAPREV")};
    Dataset SINDICATOS{QStringLiteral("SINDICATOS")};
    Dataset SITPROFISSAO{QStringLiteral("SITPROFISSAO")};

    // Every dataset, in the order above.
    std::vector<Dataset *> datasets();
};

} // namespace zz
