/*
 * The suite's message table, built once on the first call as a function-local static and returned
 * by reference to every later caller. Each entry holds a kind letter (E, I, R or W), a six-digit
 * code and the same text in simplified Chinese, traditional Chinese and English, in that order. A
 * code alone does not pick a message: I 000003 and W 000003, and I 000004 and W 000004, are
 * different entries, so kind and code are taken together. Some texts are pieces: I 000010's
 * English begins with a space and continues the text of I 000009.
 */
#include "suite/demo/DemoData.h"

// The placeholders follow the callers: each %s is one argument of the
// message code ("E;000013;" + the server's reason), in the callers' order.
const std::vector<TSuiteMessage>& SuiteMessages() {
  // C++ initializes a function-local static once, even when calls race, so the vector is never
  // rebuilt.
  static const std::vector<TSuiteMessage> List = {
      {"E", "000001", "资料检查错误! %s", "資料檢查錯誤! %s", "The value is not valid! %s"},
      {"E", "000005", "日期格式错误! %s%s", "日期格式錯誤! %s%s", "The date is not valid! %s%s"},
      {"E", "000006", "无法连接应用服务器, 作业不能开启!", "無法連接應用伺服器, 作業不能開啟!",
       "The application server cannot be reached; the job cannot open!"},
      {"E", "000013", "作业提交失败! 原因: %s", "作業提交失敗! 原因: %s", "The job could not be submitted! Reason: %s"},
      {"E", "000015", "读取注册表失败: 找不到 Tandrel 的安装信息!", "讀取登錄檔失敗: 找不到 Tandrel 的安裝資訊!",
       "The registry holds no Tandrel installation!"},
      {"E", "000016", "客户端设置中没有应用服务器的计算机名称!", "用戶端設定中沒有應用伺服器的電腦名稱!",
       "The client configuration names no application server computer!"},
      {"E", "000030", "填写作业条件时发生错误! %s", "填寫作業條件時發生錯誤! %s",
       "The job conditions could not be filled in! %s"},
      {"E", "000036", "作业程序与模块不符, 无法开启!", "作業程式與模組不符, 無法開啟!",
       "The job form does not belong to this module; it cannot open!"},
      {"E", "000037", "必填栏位不可空白!", "必填欄位不可空白!", "A required field is empty!"},
      {"E", "000038", "传入的参数不足, 作业无法开启!", "傳入的參數不足, 作業無法開啟!",
       "Too few parameters were passed; the job cannot open!"},
      {"E", "100082", "%s 不可早于 %s!", "%s 不可早於 %s!", "%s cannot be earlier than %s!"},
      {"E", "100431", "销退单不存在, 或已作废、已抛转!", "銷退單不存在, 或已作廢、已拋轉!",
       "The sales return does not exist, is void or was transferred already!"},
      {"I", "000003", "没有可以提交的作业条件! %s", "沒有可以提交的作業條件! %s", "There is nothing to submit! %s"},
      {"I", "000004", "作业已提交, 作业编号: %s", "作業已提交, 作業編號: %s", "The job was submitted as job %s."},
      {"I", "000008", "请输入正确的资料, 或按 F2 开窗选择。", "請輸入正確的資料, 或按 F2 開窗選擇。",
       "Enter a valid value, or press F2 to pick one."},
      {"I", "000009", "请检查运行日期", "請檢查執行日期", "Check the run date"},
      {"I", "000010", "及运行时间 (时:分:秒)。", "及執行時間 (時:分:秒)。", " and the run time (hour:minute:second)."},
      {"I", "000011", "无法填写条件名称。", "無法填寫條件名稱。", "The condition captions cannot be filled in."},
      {"R", "200235", "开启条件方案失败: 方案内容与作业栏位不符!", "開啟條件方案失敗: 方案內容與作業欄位不符!",
       "The condition set cannot be opened: it does not fit this job's fields!"},
      {"W", "000002", "%s 应有 %s 项, 实际为 %s 项!", "%s 應有 %s 項, 實際為 %s 項!",
       "%s should have %s entries, not %s!"},
      {"W", "000003", "%s 共 %s 项, 第 %s 项不可空白!", "%s 共 %s 項, 第 %s 項不可空白!",
       "%s has %s entries; entry %s is empty!"},
      {"W", "000004", "警告: %s", "警告: %s", "Warning: %s"},
      {"W", "000014", "外部传入的条件栏位不存在或不可设置!", "外部傳入的條件欄位不存在或不可設定!",
       "A condition field passed in does not exist or cannot be set!"},
  };
  // The reference is to the static list, so it stays valid until the program ends.
  return List;
}
