#include "vcl/tests/widgettesting.h"

namespace widgettesting {

void ApplicationFixture::init() {
    m_application = std::make_unique<vcl::TApplication>();
}

void ApplicationFixture::cleanup() {
    m_application.reset();
    m_shown.clear();
}

} // namespace widgettesting
