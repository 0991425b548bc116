// The field checks of the employee record against the reference tables of a company.
#include "employees/core/FieldChecks.h"
#include "data/UnitDtTabelas.h"
#include "employees/store/FieldLookupStore.h"
#include "tests/employees/EmployeesFixture.h"

using namespace zz::employees;

namespace {

class FieldChecks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zz::TDTTABELAS &t = zz::DTTABELAS();
        t.CCUSTO.setParam(QStringLiteral("WAno"), QStringLiteral("2024"));
        lookup = datasetLookup(t);
    }
    FieldCheck check(const char *field, const QString &typed, const QHash<QString, QVariant> &record = {})
    {
        return checkField(QString::fromLatin1(field), typed, record, lookup);
    }

    employeestest::EmployeesSession s;
    CodeLookup lookup;
};

struct Case
{
    const char *field;
    const char *typed;
    bool ok;
    const char *message; // expected message (empty: none)
    bool beep;
};

TEST_F(FieldChecks, TableOfCases)
{
    const Case cases[] = {
        {"NOME", "", false, "", true},
        {"NOME", "Ana", true, "", false},
        {"TIPOFUNC", "X", false, "Digite [E] ou [L] ou [T] ou [N] ...", true},
        {"TIPOFUNC", "L", true, "", false},
        {"TIPO_IDENT", "A", false, "Insira o Tipo de Documento de Identificação ...", false},
        {"MAPASEGURO", "s", false, "", true}, // not turned to upper case: only "S" or "N"
        {"MAPASEGURO", "S", true, "", false},
        {"PRIMEMPREGO", "X", false, "Digite [S]-Sim, [N]-Não", true},
        {"FORMAPAG", "X", false, "Digite, [C]-Cheque, [D]-Dinheiro, [T]-Transferência", true},
        {"CONTRIB", "", true, "", false},
        {"CONTRIB", "123456789", true, "", false},
        {"CONTRIB", "123456780", false, "Nif Inválido !!!", false},
        {"CONTRIB", "12345678A", false, "Nif Inválido !!!", false},
        {"BANCOCONTA", "", true, "", false},
        {"BANCOCONTA", "000201231234567890154", true, "", false},
        {"BANCOCONTA", "000201231234567890155", false, "O Nib digitado não é válido (dígitos de controlo)", true},
        {"BANCOCONTA", "00020123123456789015", false, "O Nib digitado não contém 21 Digitos", true},
        {"BANCOCONTA", "0002012312345678901540", false, "O Nib digitado não contém 21 Digitos", true},
        {"BANCOCONTA", "00020123123456789015A", false, "O Nib digitado não contém 21 Digitos", true},
        {"CODPOSTAL", "", true, "", false},
        {"CODPOSTAL", "1100-148", true, "", false},
        {"CODPOSTAL", "9999-999", false, "Código Postal Inexistente !!!", true},
        {"SINDICATO", "", true, "", false},
        {"SINDICATO", "0", true, "", false},
        {"SINDICATO", "3", true, "", false},
        {"SINDICATO", "99", false, "Código de Sindicato Inexistente !!!", true},
        {"CODIRS", "5", false, "Código IRS Invalido !!!", true},
        {"CXAPREV", "", false, "Código Caixa Previdência Invalido !!!", true},
        {"CXAPREV", "0", false, "Código Caixa Previdência Invalido !!!", true},
        {"CXAPREV", "2", false, "Código Caixa Previdência Inexistente !!!", true},
        {"CXAPREV", "1", true, "", false},
        {"PROFISSAO", "0", false, "Código Inválido", true},
        {"PROFISSAO", "8", false, "Profissão Inexistente", true},
        {"PROFISSAO", "7", true, "", false},
        {"BANCO", "", false, "Código Inválido", true},
        {"BANCO", "42", true, "", false}, // a missing bank only leaves the description empty
        {"CCUSTO", "", false, "Código Inválido", true},
        {"CCUSTO", "10", false, "CCusto não é de Lançamento", true},
        {"CCUSTO", "2023", false, "CCusto Inexistente", true}, // another year's centre
        {"CCUSTO", "101010", true, "", false},
        {"SITEMPRESA", "5", false, "Situação na Inexistente", true},
        {"NACIONALIDADE", "1", true, "", false},
        {"BENEFICIARIO", "qualquer coisa", true, "", false}, // not checked
    };
    for (const Case &c : cases) {
        const FieldCheck r = check(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(r.ok, c.ok) << c.field << " " << c.typed;
        EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.field << " " << c.typed;
        EXPECT_EQ(r.beep, c.beep) << c.field << " " << c.typed;
    }
}

TEST_F(FieldChecks, EachCodeLooksItselfUp)
{
    // A failed look-up of one field does not make the next field's valid code fail, nor
    // a found one hide the next field's missing code.
    EXPECT_FALSE(check("PROFISSAO", QStringLiteral("8")).ok);
    EXPECT_TRUE(check("NACIONALIDADE", QStringLiteral("1")).ok);
    EXPECT_TRUE(check("PROFISSAO", QStringLiteral("7")).ok);
    EXPECT_FALSE(check("NACIONALIDADE", QStringLiteral("2")).ok);
}

TEST_F(FieldChecks, EmployeesBankWantedOnlyForTransfer)
{
    const QHash<QString, QVariant> transfer{{QStringLiteral("FORMAPAG"), QStringLiteral("T")}};
    const QHash<QString, QVariant> cheque{{QStringLiteral("FORMAPAG"), QStringLiteral("C")}};
    FieldCheck r = check("BANCO2", QString(), transfer);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Código Inválido"));
    EXPECT_TRUE(check("BANCO2", QString(), cheque).ok);
    EXPECT_TRUE(check("BANCO2", QStringLiteral("1"), transfer).ok);
    EXPECT_TRUE(paymentClearsAccount(QStringLiteral("C")));
    EXPECT_TRUE(paymentClearsAccount(QStringLiteral("D")));
    EXPECT_FALSE(paymentClearsAccount(QStringLiteral("T")));
}

TEST_F(FieldChecks, DescriptionsAndTheRowsTheyCarry)
{
    EXPECT_EQ(describe(QStringLiteral("CODPOSTAL"), QStringLiteral("1100-148"), lookup), QStringLiteral("Lisboa"));
    EXPECT_EQ(describe(QStringLiteral("BANCO2"), 1, lookup), QStringLiteral("Banco de Teste"));
    EXPECT_EQ(describe(QStringLiteral("CCUSTO"), QStringLiteral("101010"), lookup), QStringLiteral("Contabilidade"));
    EXPECT_EQ(describe(QStringLiteral("SINDICATO"), 0, lookup), QString());
    EXPECT_EQ(describe(QStringLiteral("PROFISSAO"), 8, lookup), QString());
    const FieldCheck cp = check("CODPOSTAL", QStringLiteral("1100-148"));
    ASSERT_TRUE(cp.row.has_value());
    EXPECT_EQ(cp.row->indicativo, QStringLiteral("21"));
    const FieldCheck sit = check("SITEMPRESA", QStringLiteral("9"));
    ASSERT_TRUE(sit.row.has_value());
    EXPECT_EQ(sit.row->actividade, QStringLiteral("D"));
}

} // namespace
