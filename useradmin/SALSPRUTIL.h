#pragma once

#include "shell/FormSupport.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zz {
class Database;
class Dataset;
} // namespace zz

namespace zz::useradmin {

class TSALFPRUTIL;

inline const QString kMsgUtilizadorInexistente = QStringLiteral("Utilizador Inexistente ...");
// "&Preview" with nothing to print: for one user (%1) or for all.
inline const QString kMsgSemAcessosUtil =
    QStringLiteral("O utilizador %1 não tem acesso a nenhum programa desta empresa: não há nada a imprimir.");
inline const QString kMsgSemAcessosTodos =
    QStringLiteral("Nenhum utilizador tem acesso a programas desta empresa: não há nada a imprimir.");

// "Lumarvia": asks for one user (or, left empty, all) and previews the rights report.
// "&Procurar" (Insert) on the user edit lists the users.
class TSALFSPRUTIL : public SystemForm
{
    Q_OBJECT
public:
    TSALFSPRUTIL(Database &payroll, const TSALFPRUTIL &report, QWidget *owner = nullptr);
    ~TSALFSPRUTIL() override;

    QLineEdit *Edit_Util = nullptr;
    QLabel *Label_Nome = nullptr;
    QPushButton *BitPreview = nullptr;
    QPushButton *BitTerminar = nullptr;
    QAction *Procurar1 = nullptr;

    // The check of the user edit: false after its message (the focus goes back).
    bool Edit_UtilExit();
    void Procurar1Click();
    // Checks the user as typed, then previews.
    void BitPreviewClick();
    // The user the report is for; empty: all users.
    const QString &validatedUser() const { return m_user; }

protected:
    void FormShow() override;
    void done(int result) override;

private:
    Database &m_payroll;
    const TSALFPRUTIL &m_report;
    std::unique_ptr<Dataset> m_util;
    QString m_user;
    bool m_previewing = false;
};

} // namespace zz::useradmin
