#include "core/AbreEndereco.h"

namespace AbreEndereco {
namespace {
Abridor &padrao()
{
    static Abridor a;
    return a;
}
Abridor &atual()
{
    static Abridor a;
    return a;
}
} // namespace

bool abre(const QUrl &endereco)
{
    if (atual())
        return atual()(endereco);
    return padrao() ? padrao()(endereco) : false;
}

void setPadrao(Abridor abridor)
{
    padrao() = std::move(abridor);
}

void setAbridor(Abridor abridor)
{
    atual() = std::move(abridor);
}

} // namespace AbreEndereco
