#pragma once
// The parameters screen's page "Filiais": the companies' header lines and
// logo (EMPRESA, one row on view, saved by its own "&Gravar"), the server
// address file, this machine's name and address, and "Verificação de telas".
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class QDataWidgetMapper;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlTableModel;

class PaginaFiliais : public QWidget {
    Q_OBJECT
public:
    explicit PaginaFiliais(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QPushButton *Button1;
    QPlainTextEdit *Memo1, *Memo2;
    QLabel *DBImage1;
    QPushButton *BtnAlterarLogotipo, *BtnCopiarParametro, *BtnGravar;
    QPushButton *BtnPrimeiro, *BtnAnterior, *BtnProximo, *BtnUltimo;
    QPushButton *SpeedButton1; // "Verificação de telas"

    // Reads the companies again, staying on the one on view (the first
    // time, on the installation's company).
    void abre();
    // The company row on view (CODEMPRESA, empty when none).
    QVariant empresaAtual() const;
    bool temEmpresa() const;
    // Brings the company `codigo` into view; false when there is none.
    bool localizaEmpresa(const QString &codigo);
    // Saves what was typed in the companies; false with the error.
    bool salva(QString *erro);
    // The page's "&Gravar": saves and says so.
    bool GravaEmpresa();
    // Copies the header lines of `parametros` into the company on view and
    // saves it.
    bool copiaParametro(const QVariantMap &parametros);
    // Loads the picture file as the logo of the company on view and saves it.
    bool AlteraLogotipo(const QString &arquivo);
    void AlteraIpServidor(); // "Alterar"
    void mostraIpServidor();
    void mostraMaquina();

private:
    void mostraLogotipo();

    QSqlTableModel *m_empresa = nullptr;
    QDataWidgetMapper *m_mapaEmpresa = nullptr;
};
