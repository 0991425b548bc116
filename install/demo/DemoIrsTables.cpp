// IRS withholding tables 1 to 6 and one table of the user's own, 38 brackets each. The
// figures are made up for the demonstration and their designation says so: they are not
// the official tables of any year.
#include "install/demo/DemoSupport.h"

#include "data/Database.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zz::demo {

void writeIrsTables(DemoContext &c)
{
    static constexpr std::array<double, 38> upper{820,  900,  960,  1030, 1100,  1170,  1240,  1310,  1380, 1450,
                                                  1520, 1600, 1680, 1760, 1850,  1950,  2050,  2150,  2300, 2450,
                                                  2600, 2800, 3000, 3250, 3500,  3800,  4100,  4500,  5000, 5600,
                                                  6300, 7200, 8300, 9600, 11500, 15000, 25000, 999999};
    struct Table
    {
        int code;
        const char *name;
        double start;    // the rate of the first taxed bracket
        double step;     // what each bracket adds
        double perChild; // what each dependant takes off
        int exemptUpTo;  // brackets withholding nothing
    };
    const Table tables[] = {
        {1, "Tabela 1 - demonstração", 4.0, 1.05, 1.4, 1},        {2, "Tabela 2 - demonstração", 2.0, 0.95, 1.8, 2},
        {3, "Tabela 3 - demonstração", 4.5, 1.05, 1.2, 1},        {4, "Tabela 4 - demonstração", 1.0, 0.90, 1.4, 4},
        {5, "Tabela 5 - demonstração", 0.5, 0.85, 1.6, 5},        {6, "Tabela 6 - demonstração", 1.5, 0.90, 1.2, 4},
        {7, "Tabela própria - demonstração", 10.0, 0.60, 1.0, 0},
    };
    Database &s = c.standard;
    Transaction t(s);
    for (const Table &tb : tables) {
        s.exec(QStringLiteral("INSERT INTO IRSMAS (CODIGO, DESIGNACAO) VALUES (?, ?)"),
               {tb.code, QString::fromUtf8(tb.name).left(30)});
        double lower = 0;
        for (int i = 0; i < static_cast<int>(upper.size()); ++i) {
            QVariantList v{tb.code, i + 1, lower, upper[static_cast<std::size_t>(i)]};
            const double base = i < tb.exemptUpTo ? 0 : std::min(45.0, tb.start + tb.step * (i - tb.exemptUpTo));
            for (int children = 0; children < 10; ++children) {
                const double rate = base == 0 ? 0 : std::max(0.0, base - tb.perChild * std::min(children, 5));
                v << std::round(rate * 10) / 10;
            }
            s.exec(
                QStringLiteral("INSERT INTO IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, PERC4, "
                               "PERC5, PERC6, PERC7, PERC8, PERC9) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                v);
            lower = upper[static_cast<std::size_t>(i)];
        }
    }
    t.commit();
}

} // namespace zz::demo
