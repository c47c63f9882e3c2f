// Every text field of every screen the back office registers takes at most
// the characters of the column it is saved to: the fields bound to a column
// and the free fields that a screen declares with the column they go to.
#include "apps/PrincipalTest.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/TamanhoTexto.h"
#include "Telas.h"
#include "ui/register/TabelaDados.h"
#include "ui/register/TamanhoCampos.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextEdit>
#include <QTimer>

using TamanhoTextosTelas = PrincipalTest;

namespace {

// Whatever a screen says or asks while it opens and closes: "no".
class RespondeNao : public Dialogs::Provider {
public:
    void show(Dialogs::Kind, const QString &, const QString &, QWidget *) override {}
    bool ask(const QString &, const QString &, bool, QWidget *) override { return false; }
    bool askText(const QString &, const QString &, QString &, bool, QWidget *) override { return false; }
};

struct Campo {
    QString tela;
    QString nome;
    QString coluna;
    int limite = 0;
    int tamanho = 0;
};

// The text fields of `tela` that name the column they are saved to.
QList<Campo> camposDe(const QString &classe, QWidget *tela)
{
    QList<Campo> campos;
    const auto filhos = tela->findChildren<QWidget *>();
    for (QWidget *w : filhos) {
        const bool texto = qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)
                           || (qobject_cast<QLineEdit *>(w) && !qobject_cast<QAbstractSpinBox *>(w->parentWidget()));
        if (!texto)
            continue;
        const QString coluna = Form::colunaDoCampo(w);
        if (coluna.isEmpty())
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w); e && !e->inputMask().isEmpty())
            continue; // the mask gives the length
        if (Controles::decimais(w) >= 0 || (w->parentWidget() && Controles::decimais(w->parentWidget()) >= 0))
            continue; // a number, checked as numbers are
        const QString tabela = coluna.section(QLatin1Char('.'), 0, 0);
        const int tamanho = TamanhoTexto::caracteres(DM->IBDatabase1(), tabela, coluna.section(QLatin1Char('.'), 1));
        if (tamanho == 0)
            continue; // a number or a date bound to its column
        QString nome = w->objectName();
        if (nome.isEmpty() && w->parentWidget())
            nome = w->parentWidget()->objectName(); // an editable combo's line edit
        campos.push_back({classe, nome, coluna, Form::limiteCaracteres(w), tamanho});
    }
    return campos;
}

} // namespace

TEST_F(TamanhoTextosTelas, EveryTextFieldOfEveryScreenTakesAtMostItsColumnsWidth)
{
    entra();
    registraTelasRetaguarda();
    const QStringList classes = RegistroTelas::registradas();
    ASSERT_GT(classes.size(), 40);
    const auto anterior = Dialogs::setProvider(std::make_shared<RespondeNao>());

    // Whatever a screen asks or shows modally while it opens is closed.
    QTimer fecha;
    QPointer<QWidget> aberta;
    QObject::connect(&fecha, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != aberta)
            if (auto *d = qobject_cast<QDialog *>(modal))
                d->reject();
    });
    fecha.start(20);

    QList<Campo> campos;
    for (const QString &classe : classes) {
        SCOPED_TRACE(classe.toStdString());
        QWidget *tela = RegistroTelas::cria(classe, principal.get());
        ASSERT_TRUE(tela);
        aberta = tela;
        tela->show();
        QApplication::processEvents();
        campos << camposDe(classe, tela);
        tela->close();
        // A kept instance (ui/program/FormularioUnico.h) stays for its next opener.
        if (!tela->property("formularioUnico").toBool())
            delete tela;
        QApplication::processEvents();
    }
    fecha.stop();
    Dialogs::setProvider(anterior);

    QSet<QString> vistos;
    for (const Campo &c : campos) {
        SCOPED_TRACE((c.tela + QLatin1Char('/') + c.nome + QStringLiteral(" -> ") + c.coluna).toStdString());
        EXPECT_GT(c.limite, 0);
        EXPECT_LE(c.limite, c.tamanho);
        vistos.insert(c.tela + QLatin1Char('/') + c.nome + QLatin1Char('=') + c.coluna + QLatin1Char(':')
                      + QString::number(c.limite));
    }
    EXPECT_GT(campos.size(), 150);
    // The fields whose texts reached the database's own error: a defaulter's
    // reason, a sale's observations, and free fields saved to a column.
    for (const char *esperado : {"TFrmInadiplentes/DBMemo1=INADIPLENTES.MOTIVO:400",
                                 "TFrmOrcamento/DBMemo1=ORCAMENTO.OBS:2002",
                                 "TFrmEntradaMercadoria/DBMemo1=ENTRADAMERCADORIA.OBS:200",
                                 "TFrmContaGenerica/EditHistorico=CONTA.CONT_DESCRICAO:70"})
        EXPECT_TRUE(vistos.contains(QString::fromLatin1(esperado))) << esperado;
}
