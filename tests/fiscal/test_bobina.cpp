// The paper roll never shows a line the printer's memory does not hold: the
// memory is written first, and a start puts the roll right from the
// memory's last command, however the program was killed before.
#include "EcfTeste.h"

#include "fiscal/logic/BobinaEcf.h"

#include <QCryptographicHash>
#include <QDir>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <csignal>
#include <functional>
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

// A roll that is not what the memory printed (cut, emptied, zeroed,
// deleted, with garbage added, with a byte changed, with a line added in the
// middle) is a printer in error that names the file: every command is
// refused and nothing is put right behind the shop's back. ecfctl then makes
// a new roll from the one text the memory holds, its last command, and
// keeps the damaged one aside.
TEST_F(Bobinas, ADamagedRollIsAPrinterErrorNamingTheFile)
{
    struct Caso {
        const char *oque;
        std::function<void(QByteArray &)> estraga; // empty: the file is deleted
    };
    const std::vector<Caso> casos = {
        {"cut in the middle", [](QByteArray &b) { b.truncate(b.size() / 2); }},
        {"cut to its first line", [](QByteArray &b) { b.truncate(b.indexOf('\n') + 1); }},
        {"emptied", [](QByteArray &b) { b.clear(); }},
        {"zeroed", [](QByteArray &b) { b.fill('\0'); }},
        {"deleted", {}},
        {"garbage appended", [](QByteArray &b) { b += "lixo\n\x01\x02"; }},
        {"a later command's line appended", [](QByteArray &b) { b += "999999\tCUPOM FISCAL\n"; }},
        {"a byte flipped", [](QByteArray &b) { b[b.size() / 3] = char(b[b.size() / 3] ^ 0x20); }},
        {"a line added in the middle",
         [](QByteArray &b) { b.insert(b.indexOf('\n', b.size() / 2) + 1, QByteArray("5\tTOTAL R$ 0,01\n")); }},
    };
    const QString caminho = QDir(pastaCaixa()).filePath(QStringLiteral("bobina.txt"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        ecf.reset();
        QDir(pastaCaixa()).removeRecursively();
        {
            EmuladorEcf &e = abre(Fabricante::Bematech);
            ASSERT_EQ(e.leituraX(), Falha::Nenhuma);
            ASSERT_EQ(e.abreCupom(QString()), Falha::Nenhuma);
            ASSERT_EQ(e.vendeItem("1", "ARROZ", "01", "1", "3,50", "UN"), Falha::Nenhuma);
            ASSERT_EQ(e.efetuaPagamento("Dinheiro", *EmuladorEcf::valor("3,50")), Falha::Nenhuma);
            ASSERT_EQ(e.terminaFechamento(QString()), Falha::Nenhuma);
            ASSERT_EQ(e.abreCupom(QString()), Falha::Nenhuma);
            ASSERT_EQ(e.vendeItem("2", "FEIJAO", "01", "2", "1,25", "UN"), Falha::Nenhuma);
            ecf.reset();
        }
        // Untouched, it opens.
        {
            EmuladorEcf e(pastaCaixa());
            QString erro;
            ASSERT_TRUE(e.abre(&erro)) << erro.toStdString();
        }
        QByteArray conteudo;
        {
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            conteudo = f.readAll();
        }
        if (c.estraga) {
            c.estraga(conteudo);
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(conteudo);
        } else {
            ASSERT_TRUE(QFile::remove(caminho));
        }
        QByteArray estragada;
        if (QFile f(caminho); f.open(QIODevice::ReadOnly))
            estragada = f.readAll();

        EmuladorEcf e(pastaCaixa());
        QString erro;
        EXPECT_FALSE(e.abre(&erro));
        EXPECT_TRUE(erro.contains(QDir::toNativeSeparators(caminho))) << erro.toStdString();
        EXPECT_TRUE(e.emErro());
        EXPECT_EQ(e.leituraX(), Falha::ErroImpressora);
        EXPECT_TRUE(e.textoUltimaFalha().contains(QStringLiteral("bobina.txt"))) << e.textoUltimaFalha().toStdString();
        // The damaged roll is left as it was found.
        if (QFile f(caminho); f.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(f.readAll(), estragada);
        } else {
            EXPECT_FALSE(c.estraga);
        }
        e.fecha();

        // Rebuilt from the memory: its last command only; the printer works
        // again and the damaged roll is kept aside.
        EmuladorEcf refeita(pastaCaixa());
        QString afastada;
        ASSERT_TRUE(refeita.refazBobina(&erro, &afastada)) << erro.toStdString();
        if (c.estraga) {
            QFile f(afastada);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), estragada);
        }
        ASSERT_TRUE(refeita.abre(&erro)) << erro.toStdString();
        EXPECT_EQ(refeita.bobina().join('\n').contains(QStringLiteral("FEIJAO")), true)
            << refeita.bobina().join('\n').toStdString();
        EXPECT_EQ(refeita.vendeItem("1", "ARROZ", "01", "1", "3,50", "UN"), Falha::Nenhuma);
        refeita.fecha();
        EmuladorEcf denovo(pastaCaixa());
        EXPECT_TRUE(denovo.abre(&erro)) << erro.toStdString();
    }
}

// A printer folder of a version that did not follow the roll still opens:
// its roll is taken as it is and followed from then on.
TEST_F(Bobinas, AnOlderMemoryWithoutTheRollsDigestIsReadAndFollowedFromThen)
{
    {
        EmuladorEcf &e = abre(Fabricante::Daruma);
        ASSERT_EQ(e.leituraX(), Falha::Nenhuma);
        ASSERT_EQ(e.abreCupom(QString()), Falha::Nenhuma);
        ecf.reset();
    }
    // The memory rewritten as the older version kept it: no roll fields.
    const QString memoria = QDir(pastaCaixa()).filePath(QStringLiteral("ecf_memoria.dat"));
    QByteArray m;
    {
        QFile f(memoria);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        m = f.readAll();
    }
    constexpr int Cabecalho = 36;
    // quint64 length, QByteArray digest (4 + 32 bytes), bool.
    QByteArray dados = m.mid(Cabecalho);
    dados.chop(8 + 4 + 32 + 1);
    QByteArray cab = m.left(Cabecalho);
    qToBigEndian<qint32>(2, cab.data() + 4);
    qToBigEndian<quint32>(quint32(dados.size()), cab.data() + 16);
    cab.replace(20, 16, QCryptographicHash::hash(dados, QCryptographicHash::Md5));
    {
        QFile f(memoria);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(cab + dados);
    }
    {
        EmuladorEcf e(pastaCaixa());
        QString erro;
        ASSERT_TRUE(e.abre(&erro)) << erro.toStdString();
        EXPECT_EQ(e.estado().aberto, Estado::Documento::Cupom);
        ASSERT_EQ(e.vendeItem("1", "ARROZ", "01", "1", "3,50", "UN"), Falha::Nenhuma);
    }
    // Followed from then on: a damage is now seen.
    {
        EmuladorEcf e(pastaCaixa());
        QString erro;
        ASSERT_TRUE(e.abre(&erro)) << erro.toStdString();
    }
    {
        QFile f(QDir(pastaCaixa()).filePath(QStringLiteral("bobina.txt")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("lixo\n");
    }
    EmuladorEcf e(pastaCaixa());
    EXPECT_FALSE(e.abre());
}
