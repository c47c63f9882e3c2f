/*
 * Caps the text typed into line edits, memos and editable combo boxes, either at a given number of
 * characters or at the size the database reports for a column. The limit and the column are kept
 * as dynamic properties on the widget itself, so they live as long as it does. limitaPelaColuna
 * looks the size up and hands it to limitaCaracteres, which sets a line edit's own maximum or
 * connects a memo's textChanged to corta. limiteCaracteres and colunaDoCampo read the results
 * back, going through a combo box to its line edit.
 */
#include "ui/register/TamanhoCampos.h"

#include "core/DataModule.h"
#include "core/TamanhoTexto.h"
#include "ui/register/TabelaDados.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>

namespace Form {
namespace {

constexpr char Limite[] = "LimiteCaracteres";
constexpr char Coluna[] = "ColunaDoCampo";
constexpr char Ligado[] = "LimiteLigado";

// Cuts what passes the limit: the characters just typed or pasted (before
// the cursor) when the cursor is past them, else the end.
template <class Memo>
void corta(Memo *memo)
{
    const int maximo = memo->property(Limite).toInt();
    if (maximo <= 0)
        return;
    const int tamanho = int(memo->toPlainText().size());
    if (tamanho <= maximo)
        return;
    const int excesso = tamanho - maximo;
    QTextCursor cursor = memo->textCursor();
    const int fim = cursor.position();
    // With a maximum of 10 and 13 characters the excess is 3: a cursor at 8 loses positions 5 to
    // 8, while a cursor at 2 has too little text before it, so 10 to 13 go.
    const int inicio = fim >= excesso ? fim - excesso : maximo;
    QTextCursor corte(memo->document());
    corte.setPosition(inicio);
    corte.setPosition(inicio + excesso, QTextCursor::KeepAnchor);
    // Removing text fires textChanged again; the nested call finds the memo within its limit and
    // returns.
    corte.removeSelectedText();
}

template <class Memo>
void ligaMemo(Memo *memo)
{
    // One connection per memo, however often its limit is set; corta reads the current limit from
    // the property at each change.
    if (memo->property(Ligado).toBool())
        return;
    memo->setProperty(Ligado, true);
    QObject::connect(memo, &Memo::textChanged, memo, [memo] { corta(memo); });
}

} // namespace

void limitaCaracteres(QWidget *campo, int maximo)
{
    if (!campo || maximo <= 0)
        return;
    if (auto *c = qobject_cast<QComboBox *>(campo)) {
        if (c->lineEdit())
            limitaCaracteres(c->lineEdit(), maximo);
        return;
    }
    const int atual = campo->property(Limite).toInt();
    const int limite = atual > 0 ? std::min(atual, maximo) : maximo;
    if (auto *e = qobject_cast<QLineEdit *>(campo)) {
        if (!e->inputMask().isEmpty())
            return;
        e->setMaxLength(std::min(e->maxLength(), limite));
        campo->setProperty(Limite, e->maxLength());
        return;
    }
    if (auto *p = qobject_cast<QPlainTextEdit *>(campo)) {
        // Set before corta runs, because corta takes its maximum from this property.
        p->setProperty(Limite, limite);
        ligaMemo(p);
        corta(p);
        return;
    }
    if (auto *t = qobject_cast<QTextEdit *>(campo)) {
        t->setProperty(Limite, limite);
        ligaMemo(t);
        corta(t);
    }
}

bool limitaPelaColuna(QWidget *campo, const QString &tabela, const QString &coluna)
{
    if (!campo)
        return false;
    QWidget *alvo = campo;
    if (auto *c = qobject_cast<QComboBox *>(campo))
        alvo = c->lineEdit();
    if (!alvo)
        return false;
    // Recorded ahead of the checks below, so colunaDoCampo answers even when no limit could be
    // set.
    alvo->setProperty(Coluna, tabela + QLatin1Char('.') + coluna.toUpper());
    // A number kept in a text column is shown formatted: its checks are the
    // numbers' own.
    if (Controles::decimais(campo) >= 0)
        return false;
    if (!DM || !DM->IBDatabase1().isOpen())
        return false;
    int maximo = 0;
    try {
        maximo = TamanhoTexto::caracteres(DM->IBDatabase1(), tabela, coluna);
    } catch (const DbError &) {
        return false;
    }
    if (maximo <= 0)
        return false;
    limitaCaracteres(alvo, maximo);
    return true;
}

int limiteCaracteres(const QWidget *campo)
{
    if (auto *c = qobject_cast<const QComboBox *>(campo))
        campo = c->lineEdit();
    if (!campo)
        return 0;
    // 32767 is QLineEdit's default maximum, reported here as no limit.
    if (auto *e = qobject_cast<const QLineEdit *>(campo))
        return e->maxLength() < 32767 ? e->maxLength() : 0;
    return campo->property(Limite).toInt();
}

QString colunaDoCampo(const QWidget *campo)
{
    if (auto *c = qobject_cast<const QComboBox *>(campo))
        campo = c->lineEdit();
    return campo ? campo->property(Coluna).toString() : QString();
}

} // namespace Form
