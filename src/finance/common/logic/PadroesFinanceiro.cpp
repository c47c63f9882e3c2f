/*
 * Hands NovoRegistro one function for each of five tables, which gives a new row its key and
 * starting values. The functions capture nothing: date, company and user come from the `n` they
 * receive and the CONTA choices from textosPrincipal(), so the values are those of the moment they
 * run.
 */
#include "finance/common/logic/PadroesFinanceiro.h"

#include "core/NovoRegistro.h"
#include "core/TextosPrincipal.h"

using NovoRegistro::Novo;

namespace {
// Gives a null QVariant, not 0, when the text is not a whole number: " 12 " becomes 12, while ""
// and "12a" become null.
QVariant inteiroDoTexto(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant();
}
} // namespace

void declaraPadroesFinanceiro()
{
    NovoRegistro::declara(QStringLiteral("CAIXA"), [](Novo &n) {
        n.proximaOuZero(QStringLiteral("CODCAIXA"));
        n.define(QStringLiteral("DATA"), n.hoje);
        n.define(QStringLiteral("CODEMPRESA"), n.empresa);
        n.define(QStringLiteral("COD_USUARIO"), n.usuario);
        n.define(QStringLiteral("HORA"), NovoRegistro::horaTexto());
    });
    NovoRegistro::declara(QStringLiteral("PLANOCONTAS"), [](Novo &n) { n.maxMaisUm(QStringLiteral("CODIGO")); });
    NovoRegistro::declara(QStringLiteral("LANCACONTAS"), [](Novo &n) {
        n.maxMaisUm(QStringLiteral("CODIGO"));
        n.define(QStringLiteral("DATA"), n.hoje);
    });
    NovoRegistro::declara(QStringLiteral("TCONTASP"), [](Novo &n) {
        n.maxMaisUm(QStringLiteral("CONTROLE"));
        n.define(QStringLiteral("EMISSAO"), n.hoje);
    });
    NovoRegistro::declara(QStringLiteral("CONTA"), [](Novo &n) {
        const TextosPrincipal &t = textosPrincipal();
        n.maxMaisUm(QStringLiteral("CONT_CODIGO"));
        n.define(QStringLiteral("CONT_DATAEMISSAO"), n.hoje);
        n.define(QStringLiteral("CONT_DATAVENCIMENTO"), n.hoje);
        // A blank or non-numeric code leaves this column null, unlike the link columns in the loop
        // below, which start at 0.
        n.define(QStringLiteral("CONT_ESPECIECONTA"), inteiroDoTexto(t.CodEspecieConta));
        n.define(QStringLiteral("CONT_CODEMPRESA"), n.empresa);
        n.define(QStringLiteral("CONT_TIPOCONTA"), inteiroDoTexto(t.CodTipoConta));
        n.define(QStringLiteral("CONT_SITUACAO"), t.SituacaoConta);
        for (const char *col : {"CONT_CODFORNECEDOR", "CONT_TRANSPORTRA", "CONT_CODFUNCIONARIO", "CONT_CODCLIENTE",
                                "CONT_CODVENDA", "CONT_CODBANCO", "CONT_ESPECIFICACAO"})
            n.define(QString::fromLatin1(col), 0);
    });
}
