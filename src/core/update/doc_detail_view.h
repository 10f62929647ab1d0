#pragma once

#include "ui/screen.h"
#include "update/docs_response.h"

namespace brevalon {

// One cloud document, its body shown as plain text.
class DocDetailView : public ui::Screen {
public:
    explicit DocDetailView(DocEntry doc) : m_doc(std::move(doc)) {}

    const DocEntry& doc() const { return m_doc; }
    ui::Node body() override;

private:
    DocEntry m_doc;
};

}  // namespace brevalon
