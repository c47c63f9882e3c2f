// The EAD signature of the fiscal files: a key pair made by the
// installation script, a file signed with the private key and checked with
// the public modulus alone, and the same signature accepted by the openssl
// command line; any change to the file, its EAD line or the key fails.
#include "fiscal/logic/AssinaturaEad.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the whole file as bytes. A file that does not open is recorded as a test failure and
// gives empty data, since a function with a return value cannot use ASSERT.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    return f.readAll();
}

// Replaces the whole content. The QFile closes as the function ends, so the data is on file before
// the next step or an outside command reads it.
void grava(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
}

// Runs a command; its standard output, or a failure.
QByteArray roda(const QString &programa, const QStringList &argumentos, int *codigo = nullptr)
{
    QProcess p;
    p.start(programa, argumentos);
    EXPECT_TRUE(p.waitForFinished(60000)) << programa.toStdString();
    // A caller that passes codigo judges the exit code itself, as when a refusal is expected.
    // Without it, a code other than 0 fails the test and shows the command's error output.
    if (codigo)
        *codigo = p.exitCode();
    else
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

class AssinaturaEad : public ::testing::Test {
protected:
    // Each test gets its own key pair and a freshly written, unsigned dados.txt, so a test may
    // change or spoil either of them.
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        publica = geraChave(QStringLiteral("chave.pem"));
        // A 1024-bit modulus is 128 bytes, which makes 256 hexadecimal digits.
        ASSERT_EQ(publica.size(), 256);
        QString erro;
        ASSERT_TRUE(chave.le(arquivo(QStringLiteral("chave.pem")), &erro)) << erro.toStdString();
        // The \xC9 is a single Latin-1 byte that is not valid UTF-8 here, so the signature has to
        // work on raw bytes. The blank after it also ends the escape, which would otherwise take
        // in the C of CIA.
        corpo = QByteArray("E2MD5 DA RELACAO DE ARQUIVOS\r\nR01COMERCIO \xC9 CIA LTDA\r\n");
        grava(arquivo(QStringLiteral("dados.txt")), corpo);
    }

    QString arquivo(const QString &nome) const { return pasta.filePath(nome); }

    // A new key pair by the installation script; the public key it prints.
    QString geraChave(const QString &nome)
    {
        // trimmed() drops the line end that the script prints after the key.
        return QString::fromLatin1(
                   roda(QStringLiteral("sh"), {QStringLiteral(VENDRAL_SCRIPTS "/gera-chave-paf.sh"), arquivo(nome)}))
            .trimmed();
    }

    QTemporaryDir pasta;
    QString publica;
    Ecf::ChaveEad chave;
    QByteArray corpo;
};

TEST_F(AssinaturaEad, TheScriptsKeyIsTheOwnersAloneAndItsPublicHalfIsTheModulus)
{
    const QFile::Permissions p = QFile::permissions(arquivo(QStringLiteral("chave.pem")));
    EXPECT_TRUE(p.testFlag(QFile::ReadOwner));
    // One group or other bit is enough to make this fail, since the mask keeps all four.
    EXPECT_FALSE(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    // chavePublica() gives capital digits, so the script's output is raised before the comparison.
    EXPECT_EQ(chave.chavePublica(), publica.toUpper());
    // A second run never overwrites the key.
    int codigo = 0;
    // The exit code is taken here because this run is meant to fail.
    roda(QStringLiteral("sh"), {QStringLiteral(VENDRAL_SCRIPTS "/gera-chave-paf.sh"), arquivo(QStringLiteral("chave.pem"))},
         &codigo);
    EXPECT_NE(codigo, 0);
    EXPECT_EQ(chave.chavePublica(), publica.toUpper());
}

TEST_F(AssinaturaEad, ASignedFileEndsWithItsEadLineAndValidatesWithThePublicKeyAlone)
{
    const QString dados = arquivo(QStringLiteral("dados.txt"));
    QString assinatura, erro;
    ASSERT_TRUE(Ecf::generateEAD(dados, chave, &assinatura, &erro)) << erro.toStdString();
    const QByteArray assinado = le(dados);
    // Signing adds 261 bytes to the body: "EAD", 256 digits and the line end.
    EXPECT_EQ(assinado, corpo + "EAD" + assinatura.toLatin1() + "\r\n");
    EXPECT_EQ(assinatura.size(), 256);
    EXPECT_TRUE(Ecf::validateFile(dados, publica, &erro)) << erro.toStdString();

    // Signing again replaces the line instead of signing it.
    ASSERT_TRUE(Ecf::generateEAD(dados, chave, &assinatura, &erro));
    // An equal size shows that the old line was taken off first; a second one would add another
    // 261 bytes.
    EXPECT_EQ(le(dados).size(), assinado.size());
    EXPECT_TRUE(Ecf::validateFile(dados, publica));
}

TEST_F(AssinaturaEad, TheOpensslCommandAcceptsTheSignature)
{
    const QString dados = arquivo(QStringLiteral("dados.txt"));
    QString assinatura, erro;
    ASSERT_TRUE(Ecf::generateEAD(dados, chave, &assinatura, &erro)) << erro.toStdString();
    // The signature covers only the body, so the EAD line is cut off before openssl sees the file.
    grava(arquivo(QStringLiteral("corpo.bin")), le(dados).left(corpo.size()));
    // openssl expects the signature as 128 raw bytes, not as digits.
    grava(arquivo(QStringLiteral("assinatura.bin")), QByteArray::fromHex(assinatura.toLatin1()));
    // The dgst command checks with a public key file, which is derived here from the private key.
    roda(QStringLiteral("openssl"), {QStringLiteral("rsa"), QStringLiteral("-in"), arquivo(QStringLiteral("chave.pem")),
                                     QStringLiteral("-pubout"), QStringLiteral("-out"), arquivo(QStringLiteral("publica.pem"))});
    int codigo = -1;
    // This checks an RSA signature over the MD5 digest of the body, with the command's default
    // PKCS#1 v1.5 padding.
    const QByteArray saida =
        roda(QStringLiteral("openssl"),
             {QStringLiteral("dgst"), QStringLiteral("-md5"), QStringLiteral("-verify"), arquivo(QStringLiteral("publica.pem")),
              QStringLiteral("-signature"), arquivo(QStringLiteral("assinatura.bin")), arquivo(QStringLiteral("corpo.bin"))},
             &codigo);
    EXPECT_EQ(codigo, 0);
    EXPECT_TRUE(saida.contains("Verified OK")) << saida.toStdString();
}

TEST_F(AssinaturaEad, AnyChangeOrAnotherKeyFailsTheCheck)
{
    const QString outraPublica = geraChave(QStringLiteral("outra.pem"));
    struct Caso {
        const char *nome;
        // Receives the whole signed file, EAD line included, and returns what is written back.
        std::function<QByteArray(QByteArray)> muda;
        // Checks against the second pair's public key instead of the signer's.
        bool outraChave;
    };
    // Offsets count from the end of the body. Position corpo.size() + 10 is past the three letters
    // of EAD, at the eighth digit, and swapping in 0 or 1 always changes it yet keeps it a valid
    // digit. The short line loses two digits and its line end, then gets the line end back. The
    // last case leaves the file alone, so only the key can make it fail.
    const std::vector<Caso> casos{
        {"one byte of the data", [](QByteArray b) { b[5] = char(b[5] ^ 0x01); return b; }, false},
        {"one byte appended to the data",
         [this](QByteArray b) { return b.insert(corpo.size(), "X"); }, false},
        {"a digit of the EAD line",
         [this](QByteArray b) { b[corpo.size() + 10] = b[corpo.size() + 10] == '0' ? '1' : '0'; return b; }, false},
        {"the EAD line cut short", [](QByteArray b) { return b.left(b.size() - 4) + "\r\n"; }, false},
        {"no EAD line", [this](QByteArray b) { return b.left(corpo.size()); }, false},
        {"another key pair", [](QByteArray b) { return b; }, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString dados = arquivo(QStringLiteral("dados.txt"));
        // The previous case left a changed file behind, so each one starts again from the plain
        // body.
        grava(dados, corpo);
        QString erro;
        ASSERT_TRUE(Ecf::generateEAD(dados, chave, nullptr, &erro)) << erro.toStdString();
        grava(dados, c.muda(le(dados)));
        EXPECT_FALSE(Ecf::validateFile(dados, c.outraChave ? outraPublica : publica, &erro));
        EXPECT_FALSE(erro.isEmpty());
    }
}

TEST_F(AssinaturaEad, AKeyFileOthersCanReadIsRefused)
{
    const QString caminho = arquivo(QStringLiteral("chave.pem"));
    const QFile::Permissions dono = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    // Each round sets the owner's bits plus one more, so any one of the three alone must be
    // refused.
    for (QFile::Permissions outros : {QFile::Permissions(QFile::ReadGroup), QFile::Permissions(QFile::ReadOther),
                                      QFile::Permissions(QFile::WriteOther)}) {
        ASSERT_TRUE(QFile::setPermissions(caminho, dono | outros));
        // A new object each round, so valida() speaks of this load and not of an earlier one.
        Ecf::ChaveEad c;
        QString erro;
        EXPECT_FALSE(c.le(caminho, &erro));
        EXPECT_FALSE(c.valida());
        EXPECT_TRUE(erro.contains(QStringLiteral("pode ser lida por outros usuários"))) << erro.toStdString();
        // Nothing is signed without a key.
        EXPECT_FALSE(Ecf::generateEAD(arquivo(QStringLiteral("dados.txt")), c, nullptr, &erro));
        // A refused signing must leave the file byte for byte as it was.
        EXPECT_EQ(le(arquivo(QStringLiteral("dados.txt"))), corpo);
    }
}

TEST_F(AssinaturaEad, KeyFilesThatAreNoRsa1024KeyAreRefused)
{
    grava(arquivo(QStringLiteral("texto.pem")), "isto nao e uma chave\n");
    // With owner-only permissions, the refusal has to come from the content and not from the
    // access check.
    QFile::setPermissions(arquivo(QStringLiteral("texto.pem")), QFile::ReadOwner | QFile::WriteOwner);
    // A proper RSA key, but of twice the accepted size.
    roda(QStringLiteral("openssl"), {QStringLiteral("genrsa"), QStringLiteral("-out"), arquivo(QStringLiteral("k2048.pem")),
                                     QStringLiteral("2048")});
    QFile::setPermissions(arquivo(QStringLiteral("k2048.pem")), QFile::ReadOwner | QFile::WriteOwner);
    // In turn: no key at all, a key of the wrong size, and no file.
    for (const char *nome : {"texto.pem", "k2048.pem", "nao-existe.pem"}) {
        SCOPED_TRACE(nome);
        Ecf::ChaveEad c;
        QString erro;
        EXPECT_FALSE(c.le(arquivo(QString::fromLatin1(nome)), &erro));
        EXPECT_FALSE(erro.isEmpty());
    }
}

TEST_F(AssinaturaEad, Md5OfAFileIsTheDigestOfItsBytes)
{
    const QString dados = arquivo(QStringLiteral("dados.txt"));
    // The digest is expected in capital hexadecimal digits.
    EXPECT_EQ(Ecf::md5FromFile(dados),
              QString::fromLatin1(QCryptographicHash::hash(corpo, QCryptographicHash::Md5).toHex().toUpper()));
    QString erro;
    // A missing file gives an empty text and a message, not the digest of empty data.
    EXPECT_TRUE(Ecf::md5FromFile(arquivo(QStringLiteral("nao-existe.txt")), &erro).isEmpty());
    EXPECT_FALSE(erro.isEmpty());
}

} // namespace
