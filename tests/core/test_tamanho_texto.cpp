// The one check of a text against its column's declared size: a longer text
// is a refusal returned naming the field (nothing thrown), the writes of a
// register's row take it as their message and write nothing.
#include "core/DataModule.h"
#include "core/TamanhoTexto.h"
#include "support/TestDb.h"

#include <optional>

namespace {

using TamanhoTextos = DbTest;

TEST_F(TamanhoTextos, ALongerTextIsRefusedNamingTheFieldAndAFittingOneGoesThrough)
{
    const QString cinquenta(50, QLatin1Char('A'));
    const QString cinquentaEUm(51, QLatin1Char('A'));
    const struct {
        const char *nome;
        QVariantMap valores;
        QHash<QString, QString> rotulos;
        int item;
        QString mensagem; // empty: goes through
    } casos[] = {
        {"fits exactly", {{QStringLiteral("NOME_CLI"), cinquenta}}, {}, 0, QString()},
        {"one character too many, named by its column",
         {{QStringLiteral("NOME_CLI"), cinquentaEUm}},
         {},
         0,
         QStringLiteral("O campo NOME_CLI aceita no máximo 50 caracteres (o texto tem 51).")},
        {"named by its label, on an item",
         {{QStringLiteral("NOME_CLI"), cinquentaEUm}},
         {{QStringLiteral("NOME_CLI"), QStringLiteral("Nome")}},
         3,
         QStringLiteral("Item 3: O campo Nome aceita no máximo 50 caracteres (o texto tem 51).")},
        {"numbers and unknown columns are not texts to check",
         {{QStringLiteral("COD_CLI"), 123456789}, {QStringLiteral("NAO_EXISTE"), cinquentaEUm}},
         {},
         0,
         QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        std::optional<Resultado<>> r;
        EXPECT_NO_THROW(r = TamanhoTexto::cabe(db(), QStringLiteral("CLIENTE"), c.valores, c.rotulos, c.item));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->ok(), c.mensagem.isEmpty());
        if (!r->ok()) {
            EXPECT_EQ(r->recusa().mensagem, c.mensagem);
        }
    }
    const Resultado<> um =
        TamanhoTexto::cabe(db(), QStringLiteral("CLIENTE"), QStringLiteral("APELIDO"), QString(41, QLatin1Char('B')),
                           QStringLiteral("Apelido"));
    ASSERT_FALSE(um.ok());
    EXPECT_EQ(um.recusa().mensagem, QStringLiteral("O campo Apelido aceita no máximo 40 caracteres (o texto tem 41)."));
}

} // namespace
