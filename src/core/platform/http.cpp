/*
 * Maps each transfer failure to one fixed Chinese text for the user, so the wording depends on the
 * kind alone.
 */
#include "platform/http.h"

namespace brevalon {

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a kind is added.
std::string_view describeHttpError(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::Timeout:
            return "请求超时";
        case HttpErrorKind::Tls:
            return "安全连接失败";
        case HttpErrorKind::NameResolution:
            return "无法解析服务器地址";
        case HttpErrorKind::ConnectionRefused:
            return "服务器拒绝连接";
        case HttpErrorKind::Network:
            return "网络连接失败";
        case HttpErrorKind::CutShort:
            return "连接提前关闭，数据不完整";
        case HttpErrorKind::TooLarge:
            return "响应过大";
        case HttpErrorKind::BadStatus:
            return "服务器返回错误";
        case HttpErrorKind::RedirectRefused:
            return "拒绝了不安全的重定向";
        case HttpErrorKind::BadAddress:
            return "无效的地址";
        case HttpErrorKind::Storage:
            return "无法保存下载的文件";
        case HttpErrorKind::NoSpace:
            return "存储空间不足";
        case HttpErrorKind::DigestMismatch:
            return "文件校验失败";
        case HttpErrorKind::Signature:
            return "签名校验失败";
    }
    // Every named kind returns above; only a value outside the enumerators gets here.
    return "传输失败";
}

}  // namespace brevalon
