// A text longer than its column is refused by the operation that would
// write it, with a message naming the field, before the database would
// refuse it in its own words; nothing is written. A text that fits exactly
// is stored whole.
#include "VendaFixture.h"
#include "core/ModeloTabela.h"
#include "core/TamanhoTexto.h"
#include "finance/titles/logic/Titulos.h"

#include <functional>

using TamanhoTextos = VendaTest;

TEST_F(TamanhoTextos, ALongerTextIsRefusedNamingTheFieldAndNothingIsWritten)
{
    using namespace VendaTeste;
    // A defaulter's reason, as the register writes its row.
    auto inadimplente = [&](const QString &motivo) -> QString {
        ModeloTabela m(db(), QStringLiteral("INADIPLENTES"), QStringLiteral("CODIGO"), QString());
        m.setRotulos({{QStringLiteral("MOTIVO"), QStringLiteral("Motivo")}});
        const QSqlRecord r = m.record();
        QVector<QVariant> valores(r.count());
        QVector<bool> marcadas(r.count(), false);
        const struct {
            const char *coluna;
            QVariant valor;
        } colunas[] = {{"CODIGO", 2}, {"CODCLIENTE", 5}, {"MOTIVO", motivo}};
        for (const auto &c : colunas) {
            const int i = r.indexOf(QLatin1String(c.coluna));
            valores[i] = c.valor;
            marcadas[i] = true;
        }
        const int linha = m.acrescentaLinha(valores);
        QString erro;
        const ModeloTabela::Escrita e = m.insereNoBanco(linha, marcadas, &erro);
        return e == ModeloTabela::Escrita::Gravada ? QString() : erro;
    };
    // A sale's observations, as "&Gravar" writes the sale.
    auto venda = [&](const QString &obs) -> QString {
        Venda::DocumentoVenda v = novo(TrVenda, 1);
        v.linhas.push_back(linha(v, Parafuso, 1));
        v = posta(v);
        v.cabecalho.obs = obs;
        return recusa([&](Transaction &tx) { return Venda::GravaVenda(tx, v, true, ambiente()); });
    };
    // A title's history, as the title screens write it.
    auto titulo = [&](const QString &historico) -> QString {
        Titulos::Titulo t = Titulos::novoTitulo(Titulos::Vinculacao::Cliente);
        t.cliente = 5;
        t.descricao = historico;
        return recusa([&](Transaction &tx) { return Titulos::gravaTitulo(tx, t, true); });
    };
    const struct {
        const char *campo;
        std::function<QString(const QString &)> grava;
        int maximo;
        const char *contagem;
    } casos[] = {
        {"Motivo", inadimplente, 400, "SELECT COUNT(*) FROM INADIPLENTES WHERE CHAR_LENGTH(MOTIVO) > 0"},
        {"Observações", venda, 2002, "SELECT COUNT(*) FROM ORCAMENTO WHERE CHAR_LENGTH(OBS) > 0"},
        {"Histórico", titulo, 70, "SELECT COUNT(*) FROM CONTA WHERE CHAR_LENGTH(CONT_DESCRICAO) > 0"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campo);
        const QString contagem = QString::fromLatin1(c.contagem);
        const int antes = scalar(contagem).toInt();
        for (const int tamanho : {c.maximo + 1, c.maximo + 50, c.maximo * 5}) {
            SCOPED_TRACE(tamanho);
            const QString erro = c.grava(QString(tamanho, QChar(0x00E7))); // "ç": one character, two bytes
            EXPECT_EQ(erro, QStringLiteral("O campo %1 aceita no máximo %2 caracteres (o texto tem %3).")
                                .arg(QString::fromUtf8(c.campo))
                                .arg(c.maximo)
                                .arg(tamanho));
            EXPECT_EQ(scalar(contagem).toInt(), antes);
        }
        EXPECT_EQ(c.grava(QString(c.maximo, QChar(0x00E7))), QString());
        EXPECT_EQ(scalar(contagem).toInt(), antes + 1);
    }
}
