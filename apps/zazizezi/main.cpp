// Zazizezi: checks that this computer's installation answers. The main window
// and the session start are not built yet, so the program says so and stops.
#include "data/Database.h"
#include "platform/Aliases.h"
#include "platform/Credentials.h"
#include "platform/Error.h"
#include "platform/Paths.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velquarisen, Lumarvia"));
    try {
        const QString root = zz::rootFolder();
        const zz::AliasesFile aliases = zz::AliasesFile::load(zz::AliasesFile::defaultPath(root));
        const zz::DbCredentials cred = zz::readGeneralCredentials(aliases.credentialsLibrary());
        auto general = zz::Database::open(aliases, zz::kGeneralAlias, cred.user, cred.password);
        const int companies = general->scalar(QStringLiteral("SELECT count(*) FROM EMPRESAS")).toInt();
        std::printf("Instalação em %s: base de dados geral ligada, %d empresa(s).\n",
                    root.toLocal8Bit().constData(), companies);
    } catch (const zz::Error &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    std::printf("A janela principal do Zazizezi ainda não está disponível nesta versão.\n");
    return 2;
}
