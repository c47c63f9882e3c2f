#pragma once
// The code-and-description registers (product categories and subcategories,
// brands, colours, product types, job titles, client categories): an integer
// code, read-only, that "&Novo" takes as the largest code + 1, and a
// description typed in upper case, both yellow. The grid shows "Código" and
// "Descrição"; the listing titles the description "Nome". Each register
// declares its definition and whatever else it has, then calls monta().
#include "ui/register/TFrmCadastroBase.h"

#include "ui/program/FormularioUnico.h"

class TFrmCodigoDescricao : public TFrmCadastroBase {
    Q_OBJECT
protected:
    TFrmCodigoDescricao(const Definicao &definicao, const QString &colunaDescricao, QWidget *parent);
};
