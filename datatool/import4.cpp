/*
 * Brings one day's 4-digit files into the conversion table and run state that the 6-digit import
 * also uses, so that most of the work is done by shared helpers. Command2_Click passes kImport4, a
 * table of files, texts and step functions, to RunImportClick. The steps share one ConvRun: its
 * ExtDataDate names the big-trade file and must be set before that is written, and its parsed
 * trades keep their 4-digit codes until the image is built.
 */
#include "datatool/import4.h"

#include <algorithm>

#include "datatool/market_code.h"
#include "datatool/market_code4.h"
#include "platform/record_image.h"
#include "store/big_trade_file.h"
#include "store/quote_rows.h"

namespace velmo::datatool {

store::QuoteRec ConvRowFromExt4(const Ext4QuoteRec& rec, bool shanghai) {
  store::QuoteRec q;
  if (shanghai) {
    q.Code = rec.code;
    q.MarketCode = ShanghaiMarketCode(rec.code);
  } else {
    const Ext4Code c = Ext4ShenzhenCode(rec.code);
    q.Code = c.code;
    q.MarketCode = c.marketCode;
  }
  // Bounded by the smaller of the two sizes, so neither name array is overrun.
  std::copy_n(rec.nameGbk.begin(), std::min<std::size_t>(rec.nameGbk.size(), store::kQuoteNameSize), q.Name.begin());
  SetDayTotals(q, rec);
  return q;
}

Ext6QuotesReport ReadExt4Quotes(const DataRoot& root, ConvRun& run) {
  return FillConvTable(run, ReadExt4QuoteFile(root.Resolve(kExt4ShanghaiFile)),
                       ReadExt4QuoteFile(root.Resolve(kExt4ShenzhenFile)),
                       [](const Ext4QuoteRec& r, bool shanghai, int) { return ConvRowFromExt4(r, shanghai); });
}

Status ReadExt4Head(const DataRoot& root, ConvRun& run) {
  auto head = ReadExt4HeadFile(root.Resolve(kExt4HeadFile));
  if (!head) return head.status();
  run.ExtDataDate = head->dataDate;
  return Status::Ok();
}

Result<BigTradeTextRead> ReadBigTradeText4(const DataRoot& root, ConvRun& run) {
  return ReadBigTradeTextBy(root, run, BigTradeMarketCode4);
}

Result<std::vector<std::byte>> BigTradeFileImage4(ConvRun& run, std::span<const store::QuoteRec> snapshot) {
  // Rewrites the codes inside the run, so 2001 of class 34 reads 200001 afterwards. It needs the
  // class that ReadBigTradeText4 found from the 4-digit code, and must come before the image
  // matches trades to the snapshot's 6-digit codes.
  for (ParsedBigTrade& t : run.ParsedBigTrades) t.code = BigTradeCode6From4(t.code, t.marketCode);
  return BigTradeFileImage(run, snapshot);
}

Status WriteBigTradeFile4(const DataRoot& root, ConvRun& run, std::span<const store::QuoteRec> snapshot) {
  auto image = BigTradeFileImage4(run, snapshot);
  // The whole image is built before the file is touched, so a failure here leaves an existing file
  // as it was.
  if (!image) return image.status();
  return RewriteSystemFile(root, store::BigTradeFilePath(run.ExtDataDate), *image);
}

std::string Import4PromptText(std::int32_t date, std::int32_t folderDate) {
  return ImportPromptText("注意《汇川财讯》采用Ver 6.18版深圳4位系统的盘口数据（老系统）\r\n"
                          "并将转至深圳6位系统之《澄川》Ver 1.20版（新系统）",
                          date, folderDate);
}

const ImportKind kImport4{
    kExt4HeadFile,
    kExt4ShanghaiFile,
    kExt4ShenzhenFile,
    kExt4QuoteRecSize,
    Import4PromptText,
    kImport4PromptTitle,
    [](const DataRoot& root, ConvRun& run) { return ReadExt4Quotes(root, run); },
    ReadBigTradeText4,
    BigTradeFileImage4,
};

ImportOutcome Command2_Click(ToolEnv& env) { return RunImportClick(env, kImport4); }

}  // namespace velmo::datatool
