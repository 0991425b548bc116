// TSALF030A "Lista de Tipos de Cálculo por Transacção": what each calculation code of the
// transactions computes. Read only.
#pragma once

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

namespace zz::employees {

class CalculationTypesWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CalculationTypesWindow(QWidget *owner = nullptr);

    // The codes listed ("01" .. "22") with their formulas.
    static const std::vector<std::pair<QString, QString>> &calculationTypes();
};

// Shows the list modally, owned by `owner`, and frees it.
void showCalculationTypes(QWidget *owner);

} // namespace zz::employees
