#pragma once
// The scaffold the supplier and carrier registers share: the record on the
// page "C&adastro" (two fields a line, starting with the read-only code
// "EditControle" and ended by the hint panel) and the search on a page of its
// own (closed while a row is inserted or edited), tabs below, the buttons on
// the right with "&Consultar"; "&Imprimir" lists every company of the table
// but the placeholder 0 (key, name, phone, city, state, CNPJ/CPF, contact).
#include "reports/RelatorioPagina.h"
#include "ui/register/TFrmCadastroBase.h"

class QTabWidget;

class TFrmCadastroEmpresa : public TFrmCadastroBase {
    Q_OBJECT
public:
    // The company listing behind "&Imprimir".
    Relatorio::Definicao listagem() const;

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QPushButton *BitBtn5 = nullptr; // "Voltar" of the search page, built by the register

protected:
    // `definicao` gives the table, key, screen code and captions; the rest is
    // the companies' own. `tituloConsulta` is the search page's caption.
    // The record page's fields go into camposRegistro(), after the code.
    TFrmCadastroEmpresa(Cadastro::Definicao definicao, const QString &tituloConsulta, QWidget *parent);

    // The grid of the record page.
    Form::Campos &camposRegistro() { return m_camposRegistro; }
    // Ends the record page after the register's fields: the hint panel
    // "Mensagem:" across the line, the room below left empty.
    void fechaCamposRegistro();

    // Lays the form out around the pages (call once, after the declarations).
    void montaPaginas();
    // The state registration's check: left empty it becomes "ISENTO" with the
    // hint shown (leaving the box then stays in it, showing it); otherwise it
    // must be valid for the state.
    bool confereInscricao(bool gravando);

    void novoRegistro() override;
    void editaRegistro() override;
    // The save clears the hint panel once its checks ran (they may show
    // the registration's hint).
    bool antesDeGravar() override;
    void localiza() override;
    void imprime() override;

private:
    Form::Campos m_camposRegistro;
};
