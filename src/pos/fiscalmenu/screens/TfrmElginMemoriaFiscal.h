#pragma once
// The fiscal-memory reading of an Elgin printer: by dates or by Z
// reductions, complete or simplified, printed or sent by the library to
// "impr.txt" in the program folder, whose lines the dialog lists. The
// opener leaves the printer's port open; "&Sair" closes it.
#include <QDialog>

namespace Ecf {
class ElginApi;
}

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class TfrmElginMemoriaFiscal : public QDialog {
public:
    // `api` null: the till's Elgin library.
    explicit TfrmElginMemoriaFiscal(QWidget *parent = nullptr, Ecf::ElginApi *api = nullptr);

    static inline const QString Titulo = QStringLiteral("Vendral - Leitura da Memória Fiscal MFD ELGIN");
    static inline const QString TextoSemRetorno = QStringLiteral("O arquivo de retorno não pôde ser aberto");

    QLineEdit *Edtinicial = nullptr, *EdtFinal = nullptr;
    QRadioButton *rgTipoData = nullptr, *rgTipoReducao = nullptr;
    QRadioButton *rgDestinoImpressora = nullptr, *rgDestinoSerial = nullptr;
    QCheckBox *cbSimples = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

    void Button1Click();
    void Button2Click();

private:
    Ecf::ElginApi *m_api;
};
