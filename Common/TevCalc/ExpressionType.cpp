/*
 * Builds chain nodes from a type and, optionally, text and a token; whatever is not given keeps
 * its in-class default.
 */
#include "Common/TevCalc/ExpressionType.h"

namespace TevCalc {

CExpressionType::CExpressionType(EXPRESSION_TYPE type) : m_type(type) {}

CExpressionType::CExpressionType(EXPRESSION_TYPE type, const QString& text) : m_type(type), m_text(text) {}

CExpressionType::CExpressionType(EXPRESSION_TYPE type, const QString& text, TOKEN_VALUE op)
    : m_operator(op), m_type(type), m_text(text)
{
}

} // namespace TevCalc
