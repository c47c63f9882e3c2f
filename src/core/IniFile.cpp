/*
 * Reads an INI file into a list of lines, answers look-ups by scanning that list, and writes the
 * list back in its first encoding. The constructor loads everything once through Impl::carrega,
 * which settles the encoding, the line ends and whether the file is usable. value(), contains()
 * and setValue() all find a key through linhaDaChave, which searches the range that secao gives.
 * setValue() changes only memory and sets modificado; save() puts the lines together again and
 * replaces the file. When legivel is false the list stays empty, and both setValue() and save()
 * stop at once.
 */
#include "core/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <vector>

namespace {

// The encoding found on loading, kept so that bytes() can reverse it; the byte order marks are not
// part of the text and are added again there.
enum class Codificacao { Utf8, Utf8Bom, Latin1, Utf16Le, Utf16Be };

// One line with its end held apart, so that changing the text cannot disturb the end.
struct Linha {
    QString texto;
    QString fim; // "\r\n", "\n", "\r" or "" (the last line without an end)
};

// Control characters that text files do not hold: their presence means the
// file is binary, or text in an encoding that was not recognised.
bool temControle(const QString &texto)
{
    for (const QChar c : texto) {
        const ushort u = c.unicode();
        // Tab, the line breaks, form feed and vertical tab pass, and so does 0x1a, the Ctrl+Z that
        // old DOS programs put at the end of a text.
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != '\v' && u != 0x1a)
            return true;
        if (u == 0xfffe || u == 0xffff)
            return true;
    }
    return false;
}

// Only the error flag matters, not the decoded text. Stateless makes a sequence cut off at the end
// count as an error too. For example, "não" in Latin-1 is 6E E3 6F: E3 announces a three-byte
// character, 6F cannot continue it, and the bytes are refused as UTF-8.
bool utf8Valido(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texto = decoder.decode(bytes);
    Q_UNUSED(texto);
    return !decoder.hasError();
}

// The result may be empty for a header such as "[]", so ehSecao, not the name, tells whether the
// line is a header. Whatever follows the first "]" is ignored: "[ BANCO ] x" names BANCO.
QString nomeSecao(const QString &linha, bool *ehSecao)
{
    const QString t = linha.trimmed();
    *ehSecao = false;
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    const int fim = t.indexOf(QLatin1Char(']'));
    if (fim < 0)
        return {};
    *ehSecao = true;
    return t.mid(1, fim - 1).trimmed();
}

bool ehComentario(const QString &linha)
{
    const QString t = linha.trimmed();
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

// The key of a "key=value" line (empty when the line holds none).
QString chaveDe(const QString &linha)
{
    if (ehComentario(linha))
        return {};
    const int igual = linha.indexOf(QLatin1Char('='));
    // A line that begins with "=" has no key, just like one without "=".
    if (igual <= 0)
        return {};
    return linha.left(igual).trimmed();
}

} // namespace

struct IniFile::Impl {
    std::vector<Linha> linhas;
    Codificacao codificacao = Codificacao::Utf8;
    // The end given to inserted lines; carrega replaces it with the first end found in the file.
    QString fimPadrao = QStringLiteral("\n");
    bool existe = false;
    bool legivel = true;
    bool modificado = false;
    QString erroLeitura;

    void carrega(const QString &path)
    {
        QFile file(path);
        existe = file.exists();
        if (!existe)
            return;
        if (!file.open(QIODevice::ReadOnly)) {
            legivel = false;
            erroLeitura = QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString());
            return;
        }
        const QByteArray bytes = file.readAll();
        QString texto;
        bool erro = false;
        // The marks are tested before plain UTF-8, because a file with the UTF-8 mark is valid
        // UTF-8 as well and would lose the distinction.
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            codificacao = Codificacao::Utf8Bom;
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            texto = decoder.decode(bytes.mid(3));
            erro = decoder.hasError();
        } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
            const bool le = bytes.startsWith("\xFF\xFE");
            codificacao = le ? Codificacao::Utf16Le : Codificacao::Utf16Be;
            QStringDecoder decoder(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                                   QStringDecoder::Flag::Stateless);
            texto = decoder.decode(bytes.mid(2));
            // UTF-16 units take two bytes and so does the mark, so an odd total means a unit was
            // cut.
            erro = decoder.hasError() || (bytes.size() % 2) != 0;
        } else if (utf8Valido(bytes)) {
            codificacao = Codificacao::Utf8;
            texto = QString::fromUtf8(bytes);
        } else {
            // Every byte is some Latin-1 character, so this last choice cannot fail by itself;
            // temControle below is what rejects binary data.
            codificacao = Codificacao::Latin1;
            texto = QString::fromLatin1(bytes);
        }
        // ASCII text in UTF-16 without a mark gets this far as valid UTF-8, since NUL is allowed
        // there, and is caught by its NULs. Returning before the lines are split leaves the list
        // empty, so look-ups give their defaults.
        if (erro || temControle(texto)) {
            legivel = false;
            erroLeitura = QStringLiteral("O arquivo %1 não pôde ser lido: não é um arquivo de texto numa "
                                         "codificação conhecida. Ele não foi alterado.")
                              .arg(path);
            return;
        }
        // Lines with their own ends, so that they go back as they came.
        int inicio = 0;
        const int n = int(texto.size());
        for (int i = 0; i < n; ++i) {
            const QChar c = texto.at(i);
            if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
                continue;
            Linha l;
            l.texto = texto.mid(inicio, i - inicio);
            // CR LF is one end, and skipping the LF avoids an extra empty line. "a\r\nb" becomes
            // "a" with "\r\n", then "b" without an end.
            if (c == QLatin1Char('\r') && i + 1 < n && texto.at(i + 1) == QLatin1Char('\n')) {
                l.fim = QStringLiteral("\r\n");
                ++i;
            } else {
                l.fim = QString(c);
            }
            linhas.push_back(l);
            inicio = i + 1;
        }
        // Only text after the last line break makes another line; a file that finishes with a
        // break gets no empty line added.
        if (inicio < n)
            linhas.push_back(Linha{texto.mid(inicio), QString()});
        for (const Linha &l : linhas) {
            if (!l.fim.isEmpty()) {
                fimPadrao = l.fim;
                break;
            }
        }
    }

    // [first, end) lines of a section (the header excluded); first = -1 when
    // the section is missing. The unnamed section is the part before any header.
    std::pair<int, int> secao(const QString &nome) const
    {
        // With the lines "[A]", "x=1", "[B]", the name A gives {1, 2}, B gives {3, 3}, C gives
        // {-1, 3} and the empty name {0, 0}. When a section name is repeated, the range is that of
        // its first header.
        int primeira = nome.isEmpty() ? 0 : -1;
        for (int i = 0; i < int(linhas.size()); ++i) {
            bool ehSecao = false;
            const QString s = nomeSecao(linhas[size_t(i)].texto, &ehSecao);
            if (!ehSecao)
                continue;
            if (primeira >= 0)
                return {primeira, i};
            if (s.compare(nome, Qt::CaseInsensitive) == 0)
                primeira = i + 1;
        }
        return {primeira, int(linhas.size())};
    }

    // When a key is repeated in the section the first line wins, for reading and for changing
    // alike.
    int linhaDaChave(const QString &sec, const QString &chave) const
    {
        const auto [primeira, fim] = secao(sec);
        if (primeira < 0)
            return -1;
        for (int i = primeira; i < fim; ++i)
            if (chaveDe(linhas[size_t(i)].texto).compare(chave, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

    // Cuts at the first "=", so "A=b=c" gives "b=c". It expects a line that linhaDaChave found,
    // which therefore has one.
    static QString valorDe(const QString &linha)
    {
        return linha.mid(linha.indexOf(QLatin1Char('=')) + 1).trimmed();
    }

    void insere(int posicao, const QString &texto)
    {
        // The line before gets an end if it had none (the last line of the file).
        if (posicao > 0 && linhas[size_t(posicao - 1)].fim.isEmpty()) {
            linhas[size_t(posicao - 1)].fim = fimPadrao;
            // The new line is now the last one and takes over the missing end, so the file still
            // finishes without a line break.
            linhas.insert(linhas.begin() + posicao, Linha{texto, QString()});
            return;
        }
        linhas.insert(linhas.begin() + posicao, Linha{texto, fimPadrao});
    }

    QByteArray bytes() const
    {
        QString texto;
        for (const Linha &l : linhas)
            texto += l.texto + l.fim;
        switch (codificacao) {
        case Codificacao::Utf8:
            return texto.toUtf8();
        case Codificacao::Utf8Bom:
            return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
        case Codificacao::Latin1:
            return texto.toLatin1();
        case Codificacao::Utf16Le: {
            QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
            return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(texto));
        }
        case Codificacao::Utf16Be: {
            QStringEncoder encoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::Stateless);
            return QByteArray("\xFE\xFF") + QByteArray(encoder.encode(texto));
        }
        }
        return texto.toUtf8();
    }
};

IniFile::IniFile(const QString &path) : m_path(path), d(std::make_unique<Impl>())
{
    d->carrega(path);
}

IniFile::~IniFile() = default;

bool IniFile::exists() const
{
    // Asks the disk again rather than the loaded state, so save() notices a file deleted since
    // loading.
    return QFile::exists(m_path);
}

bool IniFile::readable() const
{
    return d->legivel;
}

QString IniFile::readError() const
{
    return d->erroLeitura;
}

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = d->linhaDaChave(section, key);
    // The default stands for a missing key only; a key written with nothing after "=" gives an
    // empty text.
    return i < 0 ? defaultValue : Impl::valorDe(d->linhas[size_t(i)].texto);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return d->linhaDaChave(section, key) >= 0;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    if (!d->legivel)
        return;
    const QString v = value.trimmed();
    const int i = d->linhaDaChave(section, key);
    if (i >= 0) {
        Linha &l = d->linhas[size_t(i)];
        // Both sides are trimmed, so a difference in outer blanks alone does not count as a
        // change.
        if (Impl::valorDe(l.texto) == v)
            return;
        // Keep the key as written and the blanks after "=".
        int inicioValor = int(l.texto.indexOf(QLatin1Char('='))) + 1;
        while (inicioValor < l.texto.size()
               && (l.texto.at(inicioValor) == QLatin1Char(' ') || l.texto.at(inicioValor) == QLatin1Char('\t')))
            ++inicioValor;
        // "Porta = 10" set to 20 becomes "Porta = 20": the text is kept up to the first character
        // of the old value, and the rest is replaced.
        l.texto = l.texto.left(inicioValor) + v;
        d->modificado = true;
        return;
    }
    const QString linha = key + QLatin1Char('=') + v;
    auto [primeira, fim] = d->secao(section);
    // The size is read again for the second insertion, which puts the key right below the new
    // header. The unnamed section never comes here, as its range starts at 0.
    if (primeira < 0) {
        d->insere(int(d->linhas.size()), QLatin1Char('[') + section + QLatin1Char(']'));
        d->insere(int(d->linhas.size()), linha);
    } else {
        // After the last key of the section (blank lines and comments that
        // come before the next section stay where they are).
        int depois = primeira;
        // A section without keys leaves this at its first line, so the new key goes directly under
        // the header.
        for (int j = primeira; j < fim; ++j)
            if (!chaveDe(d->linhas[size_t(j)].texto).isEmpty())
                depois = j + 1;
        d->insere(depois, linha);
    }
    d->modificado = true;
}

bool IniFile::modified() const
{
    return d->modificado;
}

bool IniFile::save(QString *errorText)
{
    if (!d->legivel) {
        if (errorText)
            *errorText = d->erroLeitura;
        return false;
    }
    // A missing file is written even with no change pending.
    if (!d->modificado && exists())
        return true;
    const QByteArray out = d->bytes();
    QSaveFile file(m_path);
    // The order matters: commit() runs only after every byte was accepted, and until it succeeds
    // the old file stays in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != qint64(out.size()) || !file.commit()) {
        if (errorText)
            *errorText = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_path, file.errorString());
        return false;
    }
    // Cleared only after the commit, so a failed save can be tried again.
    d->modificado = false;
    return true;
}
