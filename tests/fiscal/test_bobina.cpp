// The paper roll never shows a line the printer's memory does not hold: the
// memory is written first, and a start puts the roll right from the
// memory's last command, however the program was killed before.
#include "EcfTeste.h"

#include "fiscal/logic/BobinaEcf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace Ecf;

namespace {

class Bobinas : public EcfTeste::Base {
protected:
    QByteArray conteudo() const
    {
        QFile f(pasta.filePath(QStringLiteral("caixa/bobina.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void escreve(const QByteArray &b)
    {
        QDir().mkpath(pasta.filePath(QStringLiteral("caixa")));
        QFile f(pasta.filePath(QStringLiteral("caixa/bobina.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
};

// The child's coupons, for ever: open, three items, cancel item 2, discount,
// two payments, footer; a coupon left open by the killed one before is
// cancelled first.
[[noreturn]] void cuponsSemFim(const QString &caixa, int sinal)
{
    EmuladorEcf e(caixa);
    const char pronto = e.abre() ? 'k' : 'x';
    if (write(sinal, &pronto, 1) != 1 || pronto != 'k')
        _exit(2);
    for (;;) {
        if (e.estado().aberto == Estado::Documento::Cupom && e.cancelaCupom() != Falha::Nenhuma)
            _exit(3);
        bool ok = e.abreCupom(QStringLiteral("529.982.247-25")) == Falha::Nenhuma;
        ok = ok && e.vendeItem("7891000100103", "ARROZ TIPO 1 5KG", "01", "1", "10,00", "UN") == Falha::Nenhuma;
        ok = ok && e.vendeItem("7891000200200", "FEIJAO PRETO 1KG", "02", "2", "7,50", "UN") == Falha::Nenhuma;
        ok = ok && e.vendeItem("7891000300300", "SABAO EM PO", "FF", "3", "4,99", "UN") == Falha::Nenhuma;
        ok = ok && e.cancelaItem(2) == Falha::Nenhuma;
        ok = ok && e.totaliza(true, *EmuladorEcf::valor("1,00")) == Falha::Nenhuma;
        ok = ok && e.efetuaPagamento("Dinheiro", *EmuladorEcf::valor("10,00")) == Falha::Nenhuma;
        ok = ok && e.efetuaPagamento("Cheque", *EmuladorEcf::valor("20,00")) == Falha::Nenhuma;
        ok = ok && e.terminaFechamento("Volte sempre") == Falha::Nenhuma;
        if (!ok)
            _exit(4);
    }
}

} // namespace

TEST_F(Bobinas, AStartDropsWhatTheMemoryNeverHeldAndPrintsWhatItMissed)
{
    struct Caso {
        const char *oque;
        QByteArray antes;
        QByteArray depois;
    };
    // The memory's last command is 7, which printed "c" and "d".
    const std::vector<Caso> casos = {
        {"in step", "5\ta\n6\tb\n7\tc\n7\td\n", "5\ta\n6\tb\n7\tc\n7\td\n"},
        {"the last command missing", "5\ta\n6\tb\n", "5\ta\n6\tb\n7\tc\n7\td\n"},
        {"the last command cut short", "5\ta\n6\tb\n7\tc\n", "5\ta\n6\tb\n7\tc\n7\td\n"},
        {"a line cut in the middle", "5\ta\n6\tb\n7\tc\n7\t", "5\ta\n6\tb\n7\tc\n7\td\n"},
        {"a later command the memory never held", "5\ta\n6\tb\n7\tc\n7\td\n8\tCUPOM FISCAL\n8\tghost",
         "5\ta\n6\tb\n7\tc\n7\td\n"},
        {"an empty roll", "", "7\tc\n7\td\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        escreve(c.antes);
        Bobina b(pasta.filePath(QStringLiteral("caixa")));
        QString erro;
        ASSERT_TRUE(b.acerta(7, {QStringLiteral("c"), QStringLiteral("d")}, &erro)) << erro.toStdString();
        EXPECT_EQ(conteudo(), c.depois);
    }
    // A long roll: only its end is looked at, the rest stays as it was.
    QByteArray longa;
    for (int i = 1; i <= 20000; ++i)
        longa += QByteArray::number(i) + "\tlinha " + QByteArray::number(i) + '\n';
    escreve(longa + "20001\tghost\n");
    Bobina b(pasta.filePath(QStringLiteral("caixa")));
    ASSERT_TRUE(b.acerta(20000, {QStringLiteral("linha 20000")}));
    EXPECT_EQ(conteudo(), longa);
    EXPECT_EQ(b.linhas().size(), 20000);
    EXPECT_EQ(b.linhas().first(), QStringLiteral("linha 1"));
}

// The memory and the roll belong to the till's user alone.
TEST_F(Bobinas, TheMemoryAndTheRollAreTheTillUsersAlone)
{
    EmuladorEcf &e = abre(Fabricante::Bematech);
    ASSERT_EQ(e.leituraX(), Falha::Nenhuma);
    const QFileDevice::Permissions dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const char *nome : {"ecf_memoria.dat", "bobina.txt"}) {
        const QFileInfo info(QDir(pastaCaixa()).filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(info.exists()) << nome;
        EXPECT_EQ(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), dono) << nome;
    }
    // A roll left readable by an older version is closed up at the start.
    QFile(QDir(pastaCaixa()).filePath(QStringLiteral("bobina.txt")))
        .setPermissions(dono | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    abre(Fabricante::Bematech);
    const QFileInfo info(QDir(pastaCaixa()).filePath(QStringLiteral("bobina.txt")));
    EXPECT_EQ(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), dono);
}

// A program killed (kill -9) at random points of many coupons, again and
// again: after each start the roll holds no document, footer or item that
// the memory does not.
TEST_F(Bobinas, KilledAtRandomPointsTheRollNeverHoldsALineTheMemoryDoesNot)
{
    abre(Fabricante::Bematech);
    ecf.reset();
    const QString caixa = pastaCaixa();
    std::mt19937 sorte(20261215);
    std::uniform_int_distribution<int> espera(0, 6000);
    const QRegularExpression linhaItem(QStringLiteral("^\\d{3} \\d"));
    constexpr int Mortes = 220;
    int mortas = 0;
    for (int volta = 0; volta < Mortes; ++volta) {
        int canal[2];
        ASSERT_EQ(pipe(canal), 0);
        const pid_t filho = fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            close(canal[0]);
            cuponsSemFim(caixa, canal[1]);
        }
        close(canal[1]);
        char pronto = 0;
        ASSERT_EQ(read(canal[0], &pronto, 1), 1);
        close(canal[0]);
        ASSERT_EQ(pronto, 'k');
        // Anywhere in the coupons: before, between or inside the writes.
        usleep(useconds_t(espera(sorte)));
        kill(filho, SIGKILL);
        int status = 0;
        waitpid(filho, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);
        ++mortas;

        EmuladorEcf e(caixa);
        QString erro;
        ASSERT_TRUE(e.abre(&erro)) << erro.toStdString();
        const Estado &s = e.estado();
        const auto linhas = Bobina(caixa).linhasNumeradas();
        QStringList ultimas;
        int cabecalhos = 0, rodapes = 0, cancelados = 0, itensDoAberto = 0;
        for (const auto &[numero, texto] : linhas) {
            ASSERT_LE(numero, s.comando) << "a line of a command the memory never held: " << texto.toStdString();
            if (numero == s.comando)
                ultimas << texto;
            if (texto.trimmed() == QLatin1String("CUPOM FISCAL")) {
                ++cabecalhos;
                itensDoAberto = 0;
            } else if (texto.startsWith(QLatin1String("FAB:"))) {
                ++rodapes;
            } else if (texto.trimmed() == QLatin1String("CUPOM FISCAL CANCELADO")) {
                ++cancelados;
            } else if (linhaItem.match(texto).hasMatch()) {
                ++itensDoAberto;
            }
        }
        EXPECT_EQ(ultimas, s.impressaoUltimoComando);
        ASSERT_EQ(cabecalhos, s.ccf) << "coupon headers against the memory's CCF, kill " << volta;
        const bool aberto = s.aberto == Estado::Documento::Cupom;
        ASSERT_EQ(rodapes + cancelados + (aberto ? 1 : 0), s.ccf) << "footers, kill " << volta;
        if (aberto) {
            ASSERT_EQ(itensDoAberto, s.cupom->itens.size()) << "items of the open coupon, kill " << volta;
        }
    }
    EXPECT_EQ(mortas, Mortes);
}
