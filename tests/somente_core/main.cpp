// Links only the core library: validates the CPF or CNPJ given and writes the
// amount given in words.
#include "core/ZelkLib.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() < 3) {
        out << "uso: somente_core CPF-ou-CNPJ valor\n";
        return 2;
    }
    out << (ValidaCPFCNPJ(args.at(1)) ? "CPF valido" : "CPF invalido") << '\n';
    out << ValorPorExtenso(args.at(2).toDouble()) << '\n';
    return 0;
}
