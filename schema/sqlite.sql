-- The product tables the importers write, for the embedded engine (SQLite).
-- Text lengths are the widths the importers write. SQLite does not enforce a declared
-- length, so each is also a CHECK, and an over-long text is refused as a server refuses it.
-- Kept column for column in step with postgresql.sql and mssql.sql.

CREATE TABLE CARI (
    CARI_KOD     VARCHAR(11) NOT NULL PRIMARY KEY CHECK (length(CARI_KOD) <= 11),
    FIRMA_ADI    VARCHAR(45) CHECK (length(FIRMA_ADI) <= 45),
    YETKILI_ADI  VARCHAR(25) CHECK (length(YETKILI_ADI) <= 25),
    ADRES_1      VARCHAR(45) CHECK (length(ADRES_1) <= 45),
    ADRES_2      VARCHAR(45) CHECK (length(ADRES_2) <= 45),
    SEMT         VARCHAR(12) CHECK (length(SEMT) <= 12),
    ILI          VARCHAR(25) CHECK (length(ILI) <= 25),
    TEL1         VARCHAR(17) CHECK (length(TEL1) <= 17),
    TEL2         VARCHAR(17) CHECK (length(TEL2) <= 17),
    FAKS         VARCHAR(17) CHECK (length(FAKS) <= 17),
    VD           VARCHAR(20) CHECK (length(VD) <= 20),
    VN           VARCHAR(17) CHECK (length(VN) <= 17),
    CARI_GRP_KOD VARCHAR(1) CHECK (length(CARI_GRP_KOD) <= 1)
);

-- The stock number counter: its one row holds the number the next stock item receives.
CREATE TABLE NEWSTOK (
    YENINO BIGINT
);

CREATE TABLE STOK (
    STOK_NO       BIGINT NOT NULL PRIMARY KEY,
    STOK_KOD_NO   VARCHAR(25) NOT NULL CHECK (length(STOK_KOD_NO) <= 25),
    STOK_ADI_TR   VARCHAR(45) CHECK (length(STOK_ADI_TR) <= 45),
    MARKAKOD      VARCHAR(15) NOT NULL CHECK (length(MARKAKOD) <= 15),
    MODEL_NO      VARCHAR(10) CHECK (length(MODEL_NO) <= 10),
    ACILIS_TRH    DATETIME,
    GRUP_NO       VARCHAR(11) CHECK (length(GRUP_NO) <= 11),
    BIRIMI        VARCHAR(5) CHECK (length(BIRIMI) <= 5),
    STOK_ADI_ING  VARCHAR(45) CHECK (length(STOK_ADI_ING) <= 45),
    KDV           INTEGER,
    ORJ           VARCHAR(1) CHECK (length(ORJ) <= 1),
    YENI_KOD_SON  VARCHAR(20) CHECK (length(YENI_KOD_SON) <= 20),
    RAF_YERI      VARCHAR(7) CHECK (length(RAF_YERI) <= 7),
    SAT_FYT_TL    DOUBLE PRECISION,
    SAT_FYT_USD   DOUBLE PRECISION,
    SAT_FYT_DOVIZ DOUBLE PRECISION,
    FYT_KUR       VARCHAR(5) CHECK (length(FYT_KUR) <= 5),
    UNIQUE (MARKAKOD, STOK_KOD_NO)
);

-- Which vehicle models a stock code belongs to.
CREATE TABLE PARACTIP (
    PA_STOK  VARCHAR(25) NOT NULL CHECK (length(PA_STOK) <= 25),
    PA_MODEL VARCHAR(10) NOT NULL CHECK (length(PA_MODEL) <= 10),
    PRIMARY KEY (PA_STOK, PA_MODEL)
);

-- Labour operations.
CREATE TABLE FRT (
    FRT_KODU       VARCHAR(15) NOT NULL CHECK (length(FRT_KODU) <= 15),
    MODEL_KODU     VARCHAR(15) NOT NULL CHECK (length(MODEL_KODU) <= 15),
    FRT_ADI        VARCHAR(45) CHECK (length(FRT_ADI) <= 45),
    FRT_ZAMAN      DOUBLE PRECISION,
    BIRIM_FIYAT_TL DOUBLE PRECISION,
    KDV            DOUBLE PRECISION,
    KBMY           VARCHAR(1) CHECK (length(KBMY) <= 1),
    PRIMARY KEY (FRT_KODU, MODEL_KODU)
);

-- Vehicles.
CREATE TABLE ARAC (
    SASE_NO        VARCHAR(30) NOT NULL PRIMARY KEY CHECK (length(SASE_NO) <= 30),
    MOTOR_NO       VARCHAR(25) CHECK (length(MOTOR_NO) <= 25),
    CARI_KOD       VARCHAR(11) CHECK (length(CARI_KOD) <= 11),
    ARC_MODEL_KODU VARCHAR(15) CHECK (length(ARC_MODEL_KODU) <= 15),
    ARC_MODEL_TRH  SMALLINT,
    PLAKA          VARCHAR(15) CHECK (length(PLAKA) <= 15),
    KDV            DOUBLE PRECISION,
    GARANTI_BAS    DATE,
    ARC_RENK_KODU  VARCHAR(5) CHECK (length(ARC_RENK_KODU) <= 5)
);
